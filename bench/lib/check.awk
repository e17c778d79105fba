# awk -v method=M -f check.awk INPUT.sig OUTPUT.sig   (lines from tiffsig.awk)
# Prints "ok" when the output kept every page and image layout of the input and
# used the codec of method M; otherwise one reason.
BEGIN { FS = "\t" }
function norm(p) {
    if (p == "min-is-white" || p == "min-is-black") return "grey"
    if (p == "YCbCr") return "RGB color"
    return p
}
function codec_ok(i, o) {
    if (method == 0) return oc[o] == "None"
    if (method == 1) return oc[o] == "PackBits"
    if (method == 2) return oc[o] == "LZW" && opred[o] == 1
    if (method == 3) return oc[o] == "LZW" && (opred[o] == 1 || opred[o] == 2) # predictor chosen per page
    if (method == 4) return oc[o] == "AdobeDeflate" || oc[o] == "Deflate"
    if (method == 5) return oc[o] == "CCITT Group 3" && int(og3[o]) % 2 == 0
    if (method == 6) return oc[o] == "CCITT Group 3" && int(og3[o]) % 2 == 1
    if (method == 7) return oc[o] == "CCITT Group 4"
    if (method == 9) return oc[o] == "PackBits" || oc[o] == "LZW" || oc[o] == "AdobeDeflate" || oc[o] == "Deflate" \
        || oc[o] == "CCITT Group 4"
    if (method == 8) {
        if (oc[o] != "JPEG") return 0
        if (norm(ip[i]) == "RGB color" && is[i] == 3) return op[o] == "YCbCr" && osub[o] == "2,2"
        return 1
    }
    return 0
}
FNR == NR { n++; iw[n] = $1; il[n] = $2; ib[n] = $3; is[n] = $4; ip[n] = $5; next }
{ m++; ow[m] = $1; ol[m] = $2; ob[m] = $3; os[m] = $4; op[m] = $5; oc[m] = $6; og3[m] = $7; osub[m] = $8; opred[m] = $9 }
END {
    if (m != n) { print "pages " m "/" n; exit }
    for (k = 1; k <= n; k++) {
        if (iw[k] != ow[k] || il[k] != ol[k]) { print "p" k " size " ow[k] "x" ol[k]; exit }
        if (ib[k] != ob[k] || is[k] != os[k] || norm(ip[k]) != norm(op[k])) {
            print "p" k " layout " ip[k] "/" ib[k] "x" is[k] "->" op[k] "/" ob[k] "x" os[k]; exit
        }
        if (!codec_ok(k, k)) {
            print "p" k " codec " oc[k] " pred=" opred[k] " g3=" og3[k] " " op[k] " sub=" osub[k]; exit
        }
    }
    print "ok"
}
