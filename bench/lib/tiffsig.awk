# Reads `tiffinfo FILE` output; prints one tab-separated line per page:
# width length bits samples photometric compression g3options subsampling predictor rowsperstrip
function flush() {
    if (page)
        print w "\t" l "\t" bits "\t" spp "\t" photo "\t" comp "\t" g3 "\t" subs "\t" pred "\t" rps
}
function reset() {
    w = 0; l = 0; bits = 1; spp = 1; photo = "?"; comp = "None"; g3 = 0; subs = "2,2"; pred = 1; rps = 0
}
function after_colon(s) {
    sub(/^[^:]*: */, "", s)
    return s
}
/^TIFF Directory at offset/ { flush(); reset(); page++; next }
/^  Image Width:/ { w = $3; l = $6 }
/^  Bits\/Sample:/ { bits = $2 }
/^  Samples\/Pixel:/ { spp = $2 }
/^  Photometric Interpretation:/ { photo = after_colon($0) }
/^  Compression Scheme:/ { comp = after_colon($0) }
/^  Group 3 Options:/ { if (match($0, /\([0-9]+/)) g3 = substr($0, RSTART + 1, RLENGTH - 1) + 0 }
/^  YCbCr Subsampling:/ { subs = after_colon($0); gsub(/ /, "", subs) }
/^  Rows\/Strip:/ { rps = $2 }
/^  Predictor:/ { pred = ($0 ~ /horizontal/) ? 2 : ($0 ~ /floating/) ? 3 : 1 }
END { flush() }
