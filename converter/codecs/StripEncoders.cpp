/*
 * Encodes one strip of decoded rows with the converter's own encoder for the format's method and
 * returns the stored bytes. LZW with a predictor encodes a predicted buffer from predictedCopy
 * instead of the pixels passed in. Methods with no case here, such as None, Jpeg and Smallest,
 * give nullopt.
 */
#include "codecs/StripEncoders.h"

#include "codecs/DeflateCodec.h"
#include "codecs/FaxEncoder.h"
#include "codecs/LzwEncoder.h"
#include "codecs/PackBitsEncoder.h"
#include "codecs/Predictor.h"

#include <tiff.h>

namespace nconvert {

std::optional<std::vector<uint8_t>> encodeStripBytes(
    const StripFormat& format, const uint8_t* pixels, uint32_t rows)
{
    switch (format.method) {
    case Method::Deflate:
        return deflateStrip(format, pixels, rows, kDeflateLevel);
    case Method::PackBits:
        return packBitsEncode(pixels, format.rowBytes(), rows);
    case Method::CcittG3:
        return faxEncode(FaxScheme::G3OneD, pixels, format.width, rows);
    case Method::CcittG3TwoD:
        return faxEncode(FaxScheme::G3TwoD, pixels, format.width, rows);
    case Method::CcittG4:
        return faxEncode(FaxScheme::G4, pixels, format.width, rows);
    case Method::Lzw:
    case Method::LzwPredictor: {
        // Both LZW cases encode every row of the strip: rowBytes() times rows, computed in 64
        // bits.
        const uint64_t size = format.rowBytes() * rows;
        // The predictor field, not the method, decides this, so LzwPredictor with PREDICTOR_NONE
        // encodes the raw rows.
        if (format.predictor == PREDICTOR_NONE)
            return lzwEncode(pixels, size);
        const auto predicted = predictedCopy(
            pixels, format.rowBytes(), rows, format.predictor, format.bitsPerSample, format.samplesPerPixel);
        return lzwEncode(predicted.get(), size);
    }
    default:
        return std::nullopt;
    }
}

} // namespace nconvert
