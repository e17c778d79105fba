/*
 * Supplies the eight tool-tip texts of the method list, one for each position from 0 to 7. Each
 * text names the format the reduced file gets, whether that format is lossless, and which images
 * the method accepts. The order of the strings is the mapping: the text at index i belongs to list
 * entry i, so reordering either the strings or the list changes which hint each entry shows.
 */
#include "ui/main/MethodHints.h"

QStringList MethodHints::toolTips()
{
    return {
        QStringLiteral("Writes PackBits run lengths (Rle), lossless. Works on every image; saves only where "
                       "one value repeats (paper, margins)."),
        QStringLiteral("Writes plain LZW, lossless. Works on every image; read by any TIFF reader."),
        QStringLiteral(
            "Writes LZW with horizontal prediction (per page, where it makes the page smaller), "
            "lossless. Works on every image; best for grey and colour images with smooth shading."),
        QStringLiteral(
            "Writes ZLIB (Deflate), lossless. Works on every image; the smallest lossless file for "
            "grey and colour images, and the slowest."),
        QStringLiteral("Writes CCITT Group 3, 1-D, lossless. Works on black-and-white images only; for fax "
                       "software."),
        QStringLiteral("Writes CCITT Group 3, 2-D, lossless. Works on black-and-white images only."),
        QStringLiteral("Writes CCITT Group 4, lossless. Works on black-and-white images only; the smallest "
                       "result for black-and-white scans."),
        QStringLiteral(
            "Writes JPEG, lossy: the pixels change slightly. Works on 24-bit RGB and 32-bit CMYK images "
            "without transparency only; by far the smallest for photos."),
    };
}
