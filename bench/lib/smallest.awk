# Method 9 of raw.tsv (bench/compare): per file, our smallest-lossless bytes against the smallest
# lossless output of any peer at any setting it ran on that file; the total and worst ratios, and our
# wall time against tiffcp -c lzw:2 on the same files.
# awk -F'\t' -v trial=TRIAL.tsv -f smallest.awk raw.tsv
NR == 1 { next }
$1 != 9 { next }
{
    v = $2; f = $3
    if (!((f) in seen)) { seen[f] = 1; order[++n] = f }
    if ($4 != "ok") next
    if (v == "ours") { ours[f] = $6; oursw[f] = $7; next }
    if (!((f) in pmin) || $6 < pmin[f]) { pmin[f] = $6; pbest[f] = v }
    if (v == "tiffcp:lzw:2") lzw2w[f] = $7
}
END {
    printf "\n== method 9: smallest lossless per page, against every peer's smallest lossless output ==\n"
    printf "  %-44s %12s %12s %7s  %s\n", "file", "ours", "peers min", "ratio", "peers' smallest setting"
    for (k = 1; k <= n; k++) {
        f = order[k]
        if (!((f) in ours) || !((f) in pmin)) {
            printf "  %-44s %s\n", substr(f, 1, 44), ((f) in ours ? "no peer output" : "ours failed")
            continue
        }
        r = ours[f] / pmin[f]
        printf "  %-44s %12d %12d %7.3f  %s\n", substr(f, 1, 44), ours[f], pmin[f], r, pbest[f]
        to += ours[f]; tp += pmin[f]; nf++
        if (worst == "" || r > worstr) { worst = f; worstr = r }
        if ((f) in lzw2w) { tw += oursw[f]; tlw += lzw2w[f]; nw++ }
    }
    if (nf == 0) exit
    printf "  total ratio %.3f over %d files (goal <= 1.00); worst %s %.3f (goal <= 1.02)\n", to / tp, nf, worst, worstr
    if (nw > 0 && tlw > 0)
        printf "  wall: ours %.2f s, tiffcp -c lzw:2 %.2f s over %d files: %.2fx (goal <= 1.5x)\n", tw, tlw, nw, tw / tlw
    while ((getline line < trial) > 0) {
        split(line, t, "\t"); pages += t[2]; hits += t[3]
    }
    if (pages > 0)
        printf "  estimate picked the truly smallest encoding on %d of %d pages (%.1f %%; NCONVERT_TRIAL_ALL=1)\n", \
            hits, pages, 100 * hits / pages
}
