# Summarises raw.tsv of bench/compare into one table per method.
# awk -F'\t' -v big=FILE -v bigsize=BYTES -v have_ours=0|1 -v summary=OUT.tsv -f summary.awk raw.tsv
BEGIN {
    split("none|PackBits|LZW|LZW + horizontal predictor|Deflate (predictor free)|CCITT G3 1-D|CCITT G3 2-D|CCITT G4|JPEG q85 YCbCr 2x2|smallest lossless per page", mname, "|")
    print "method\trow\tfiles\tin_bytes\tout_bytes\tout_per_in\twall_s\tcpu_s\tpeak_rss_kb_largest\tours_over_row_bytes\tours_over_row_wall\tours_over_row_cpu" > summary
}
NR == 1 { next }
{
    m = $1; v = $2; f = $3
    if (!((m) in seenm)) { seenm[m] = 1; morder[++nm] = m }
    if (!((m, v) in seenv)) { seenv[m, v] = 1; vorder[m, ++nv[m]] = v }
    if (!((m, f) in seenf)) { seenf[m, f] = 1; forder[m, ++nf[m]] = f; inb[f] = $5; elig[m, f] = $9 }
    st[m, v, f] = $4; ob[m, v, f] = $6; t[m, v, f] = $7; rss[m, v, f] = $8; note[m, v, f] = $10
    cpu[m, v, f] = (NF >= 11 && $11 != "") ? $11 : -1
}
function mb(b) { return sprintf("%.3f", b / 1e6) }
function ratio(a, b) { return (a > 0 && b > 0) ? sprintf("%.3f", a / b) : "-" }
function secs(s) { return s < 0 ? "-" : sprintf("%.2f", s) }
function row(label, outb, wall, cpus, rsskb, inbytes,   rs) {
    rs = rsskb > 0 ? sprintf("%.0f", rsskb / 1024) : "-"
    printf "  %-24s %9s %9s %7s %8s %8s %8s\n", label, mb(inbytes), mb(outb), ratio(outb, inbytes), secs(wall), \
        secs(cpus), rs
    printf "%s\t%s\t%d\t%d\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", curm, label, nc, inbytes, outb, ratio(outb, inbytes), \
        secs(wall), secs(cpus), rsskb, ratio(oursb, outb), ratio(ourst, wall), ratio(oursc, cpus) >> summary
}
# Sums of one tool over the compared files; cpu is -1 when a run had no cpu figure.
function sums(m, v,   k) {
    tb = 0; tw = 0; tc = 0
    for (k = 1; k <= nc; k++) {
        tb += ob[m, v, C[k]]; tw += t[m, v, C[k]]
        if (tc >= 0) tc = cpu[m, v, C[k]] < 0 ? -1 : tc + cpu[m, v, C[k]]
    }
}
# E: the files our converter applies to (from the page layouts when it converted none).
function applicable(m,   j, f, useours) {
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
    return useours
}
function report(m,   i, k, v, f, cnt, nin, lst, useours, bestb, bestrow, fastw, fastrow, fastc, fastcrow, tref,
                 trefb, trefw, trefc, pb) {
    curm = m
    printf "\n== method %s: %s ==\n", m, mname[m + 1]
    useours = applicable(m)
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
    oursb = 0; ourst = 0; oursc = 0
    if (useours) { sums(m, "ours"); oursb = tb; ourst = tw; oursc = tc }
    printf "  %-24s %9s %9s %7s %8s %8s %8s\n", "tool", "in MB", "out MB", "out/in", "wall s", "cpu s", "RSS MB*"
    bestb = -1; fastw = -1; fastc = -1; tref = ""
    for (i = 1; i <= nv[m]; i++) {
        v = vorder[m, i]
        if (!inc[v]) continue
        sums(m, v)
        row(v, tb, tw, tc, (((m, v, big) in rss) && st[m, v, big] == "ok") ? rss[m, v, big] : 0, inall)
        if (v == "ours") continue
        if (bestb < 0 || tb < bestb) { bestb = tb; bestrow = v }
        if (fastw < 0 || tw < fastw) { fastw = tw; fastrow = v }
        if (tc >= 0 && (fastc < 0 || tc < fastc)) { fastc = tc; fastcrow = v }
        for (k = 1; k <= nc; k++) {
            f = C[k]
            if (!((f) in pmin) || ob[m, v, f] < pmin[f]) pmin[f] = ob[m, v, f]
            if (v !~ /^tiffcp:/) continue
            if (!((f) in tcb) || ob[m, v, f] < tcb[f]) { tcb[f] = ob[m, v, f]; tcw[f] = t[m, v, f]; tcc[f] = cpu[m, v, f] }
        }
        if (v ~ /^tiffcp:/) tref = (tref == "" ? v : tref "|" v)
    }
    trefb = 0; trefw = 0; trefc = 0; pb = 0
    for (k = 1; k <= nc; k++) { trefb += tcb[C[k]]; trefw += tcw[C[k]]; trefc += tcc[C[k]]; pb += pmin[C[k]] }
    if (tref ~ /\|/) row("tiffcp per-file best", trefb, trefw, trefc, 0, inall)
    if (nin > 1) row("peers per-file min", pb, -1, -1, 0, inall)
    if (useours && tref != "")
        printf "  ours/tiffcp    bytes %s  wall %s  cpu %s   (tiffcp = %s%s)\n", ratio(oursb, trefb), ratio(ourst, trefw), \
            ratio(oursc, trefc), tref, (tref ~ /\|/ ? ", the smaller per file, with that run's times" : "")
    if (useours && nin > 0) {
        printf "  ours/best-peer bytes %s (%s)  wall %s (%s)  cpu %s (%s)\n", ratio(oursb, bestb), bestrow, \
            ratio(ourst, fastw), fastrow, ratio(oursc, fastc), fastcrow
        if (nin > 1) printf "  ours/peers per-file min bytes %s\n", ratio(oursb, pb)
    }
    delete tcb; delete tcw; delete tcc; delete pmin; delete E; delete C; delete inc
}
END {
    for (i = 1; i <= nm; i++) report(morder[i])
    printf "\n* RSS MB: peak resident memory (/usr/bin/time) on the largest image, %s (%.0f MB decoded; 25%% = %.0f MB)\n", \
        big, bigsize / 1e6, bigsize / 4e6
    print "Rules: a method's files are those our converter converted (without it: those whose every page allows the"
    print "method). A peer run counts when it exited 0 and its output has every page with the input's size, bits,"
    print "samples and colour model, in the asked codec (JPEG: YCbCr 2x2 for RGB pages). Every row of a method sums"
    print "the same files: those every compared tool handled; a peer setting that handled under half of them is not"
    print "compared. wall: elapsed per process incl. start-up and reading; cpu: user + system of all its threads."
}
