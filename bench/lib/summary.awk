# Summarises raw.tsv of bench/compare into one table per method.
# awk -F'\t' -v big=FILE -v bigsize=BYTES -v have_ours=0|1 -v summary=OUT.tsv -f summary.awk raw.tsv
BEGIN {
    split("none|PackBits|LZW|LZW + horizontal predictor|Deflate (predictor free)|CCITT G3 1-D|CCITT G3 2-D|CCITT G4|JPEG q85 YCbCr 2x2", mname, "|")
    print "method\trow\tfiles\tin_bytes\tout_bytes\tout_per_in\twall_s\tpeak_rss_kb_largest\tours_over_row_bytes\tours_over_row_time" > summary
}
NR == 1 { next }
{
    m = $1; v = $2; f = $3
    if (!((m) in seenm)) { seenm[m] = 1; morder[++nm] = m }
    if (!((m, v) in seenv)) { seenv[m, v] = 1; vorder[m, ++nv[m]] = v }
    if (!((m, f) in seenf)) { seenf[m, f] = 1; forder[m, ++nf[m]] = f; inb[f] = $5; elig[m, f] = $9 }
    st[m, v, f] = $4; ob[m, v, f] = $6; t[m, v, f] = $7; rss[m, v, f] = $8; note[m, v, f] = $10
}
function mb(b) { return sprintf("%.3f", b / 1e6) }
function ratio(a, b) { return b > 0 ? sprintf("%.3f", a / b) : "-" }
function row(label, files, outb, secs, rsskb, inbytes,   rs) {
    rs = rsskb > 0 ? sprintf("%.0f", rsskb / 1024) : "-"
    printf "  %-26s %10s %10s %7s %9s %9s\n", label, mb(inbytes), mb(outb), ratio(outb, inbytes), \
        secs < 0 ? "-" : sprintf("%.2f", secs), rs
    printf "%s\t%s\t%d\t%d\t%d\t%s\t%.4f\t%s\t%s\t%s\n", curm, label, files, inbytes, outb, ratio(outb, inbytes), \
        secs, rsskb, (oursb > 0 ? ratio(oursb, outb) : "-"), (ourst > 0 ? ratio(ourst, secs) : "-") >> summary
}
function report(m,   i, j, k, v, f, n, ne, cnt, included, nin, C, nc, tot, sec, inall, minb, mint, bestv,
                 bestrow, bestb, fastrow, fastt, tref, trefb, treft, pb, a, b, c, lst, tb, ts, inb2) {
    curm = m
    printf "\n== method %s: %s ==\n", m, mname[m + 1]
    # E: the files our converter applies to (or would, from the page layouts, when it is absent).
    ne = 0; useours = 0
    for (j = 1; j <= nf[m]; j++) if (have_ours && st[m, "ours", forder[m, j]] == "ok") useours = 1
    if (have_ours && !useours) print "  ours converted none of the files: the files are those whose pages allow the method"
    for (j = 1; j <= nf[m]; j++) {
        f = forder[m, j]
        if (useours) {
            if (st[m, "ours", f] == "ok") E[++ne] = f
            else if (st[m, "ours", f] == "invalid") printf "  OURS INVALID on %s: %s\n", f, note[m, "ours", f]
            else if (elig[m, f]) printf "  ours refused %s (its pages allow the method): %s\n", f, note[m, "ours", f]
        } else if (elig[m, f]) E[++ne] = f
    }
    nin = 0
    for (i = 1; i <= nv[m]; i++) {
        v = vorder[m, i]; cnt = 0
        for (k = 1; k <= ne; k++) if (st[m, v, E[k]] == "ok") cnt++
        inc[v] = (v == "ours" ? useours : cnt > 0 && cnt * 2 >= ne)
        if (!inc[v] && v != "ours") printf "  not compared: %s handled %d of %d files\n", v, cnt, ne
        else if (v != "ours") nin++
    }
    nc = 0
    for (k = 1; k <= ne; k++) {
        f = E[k]; lst = ""
        for (i = 1; i <= nv[m]; i++) {
            v = vorder[m, i]
            if (inc[v] && st[m, v, f] != "ok") lst = lst sprintf("\n      %s: %s %s", v, st[m, v, f], note[m, v, f])
        }
        if (lst == "") C[++nc] = f
        else printf "  left out %s:%s\n", f, lst
    }
    printf "  files compared: %d (applies to %d of %d)\n", nc, ne, nf[m]
    if (nc == 0) return
    inall = 0
    for (k = 1; k <= nc; k++) inall += inb[C[k]]
    oursb = 0; ourst = 0
    if (useours) for (k = 1; k <= nc; k++) { oursb += ob[m, "ours", C[k]]; ourst += t[m, "ours", C[k]] }
    printf "  %-26s %10s %10s %7s %9s %9s\n", "tool", "in MB", "out MB", "out/in", "wall s", "RSS MB*"
    bestb = -1; fastt = -1
    for (i = 1; i <= nv[m]; i++) {
        v = vorder[m, i]
        if (!inc[v]) continue
        tb = 0; ts = 0
        for (k = 1; k <= nc; k++) { tb += ob[m, v, C[k]]; ts += t[m, v, C[k]] }
        row(v, nc, tb, ts, (((m, v, big) in rss) && st[m, v, big] == "ok") ? rss[m, v, big] : 0, inall)
        if (v == "ours") continue
        if (bestb < 0 || tb < bestb) { bestb = tb; bestrow = v }
        if (fastt < 0 || ts < fastt) { fastt = ts; fastrow = v }
        if (v ~ /^tiffcp:/) {
            for (k = 1; k <= nc; k++) {
                f = C[k]
                if (!((f) in tcb) || ob[m, v, f] < tcb[f]) { tcb[f] = ob[m, v, f]; tct[f] = t[m, v, f]; ntc++ }
            }
            tref = (tref == "" ? v : tref "|" v)
        }
        for (k = 1; k <= nc; k++) {
            f = C[k]
            if (!((f) in pmin) || ob[m, v, f] < pmin[f]) pmin[f] = ob[m, v, f]
        }
    }
    trefb = 0; treft = 0; pb = 0
    for (k = 1; k <= nc; k++) { trefb += tcb[C[k]]; treft += tct[C[k]]; pb += pmin[C[k]] }
    if (tref ~ /\|/) row("tiffcp per-file best", nc, trefb, treft, 0, inall)
    if (nin > 1) row("peers per-file min", nc, pb, -1, 0, inall)
    if (useours && tref != "") {
        printf "  ours/tiffcp    bytes %s  time %s   (tiffcp = %s%s)\n", ratio(oursb, trefb), ratio(ourst, treft), \
            tref, (tref ~ /\|/ ? ", smaller per file, with that run's time" : "")
    }
    if (useours && nin > 0) {
        printf "  ours/best-peer bytes %s (%s)  time %s (%s)\n", ratio(oursb, bestb), bestrow, ratio(ourst, fastt), fastrow
        if (nin > 1) printf "  ours/peers per-file min bytes %s\n", ratio(oursb, pb)
    }
    delete tcb; delete tct; delete pmin; delete E; delete C; delete inc; tref = ""
}
END {
    for (i = 1; i <= nm; i++) report(morder[i])
    printf "\n* RSS MB: peak resident memory (/usr/bin/time) on the largest image, %s (%.0f MB decoded; 25%% = %.0f MB)\n", \
        big, bigsize / 1e6, bigsize / 4e6
    print "Rules: a method's files are those our converter converted (without it: those whose every page allows the"
    print "method). A peer run counts when it exited 0 and its output has every page with the input's size, bits,"
    print "samples and colour model, in the asked codec (JPEG: YCbCr 2x2 for RGB pages). Every row of a method sums"
    print "the same files: those every compared tool handled; a peer setting that handled under half of them is not"
    print "compared. Times are wall-clock per process, including start-up and reading the input."
}
