// JPEG through the system's libjpeg-turbo. Its errors come back here through a jump out of the
// library (no C++ object lives between the jump's two ends); its warnings (a file cut short, bad
// data it steps over) give the picture it could decode. Limits: the frame's size as every format's,
// the texels a file of its length can code, and the scans of a progressive file.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "Platform/Image/ImageFile.h"
#include "Platform/Image/Internal.h"

namespace Platform {

using namespace imagedetail;

namespace {

// More scans than any writer makes; a hostile progressive file can otherwise keep the decoder busy
// for minutes on a few kilobytes.
constexpr int kMaxScans = 500;

struct T_JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void JpegErrorExit(j_common_ptr common) {
    auto* errors = reinterpret_cast<T_JpegErrors*>(common->err);
    (*common->err->format_message)(common, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings stay off stderr.
extern "C" void JpegOutputMessage(j_common_ptr) {}

extern "C" void JpegProgress(j_common_ptr common) {
    if (!common->is_decompressor) return;
    auto* decoder = reinterpret_cast<j_decompress_ptr>(common);
    if (decoder->input_scan_number > kMaxScans) {
        auto* errors = reinterpret_cast<T_JpegErrors*>(common->err);
        std::snprintf(errors->message, sizeof errors->message, "JPEG file with more than %d scans", kMaxScans);
        std::longjmp(errors->jump, 1);
    }
}

struct T_JpegFrame {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int components = 0;
};

// Reads the frame header and, with pixels, the picture as B, G, R, A rows of rowPitch bytes. Only
// trivial objects live here, so the jump from an error skips no destructor.
bool RunDecoder(const std::uint8_t* data, std::size_t size, T_JpegFrame* frame, ImageLevel* pixels,
                std::string* detail, ImageResult* result) {
    jpeg_decompress_struct decoder;
    T_JpegErrors errors;
    jpeg_progress_mgr progress;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.output_message = JpegOutputMessage;
    errors.message[0] = '\0';
    progress.progress_monitor = JpegProgress;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&decoder);
        if (detail) *detail = errors.message[0] ? errors.message : "JPEG decoder failed";
        *result = ImageResult::InvalidData;
        return false;
    }
    jpeg_create_decompress(&decoder);
    decoder.progress = &progress;
    jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
    jpeg_read_header(&decoder, TRUE);
    frame->width = decoder.image_width;
    frame->height = decoder.image_height;
    frame->components = decoder.num_components;
    *result = CheckSize(frame->width, frame->height, detail);
    // A tiny file cannot fill a huge frame: bound the texels by what its data can code.
    if (*result == ImageResult::Ok &&
        std::uint64_t(frame->width) * frame->height > std::max<std::uint64_t>(std::uint64_t(size) * 4096, 1u << 16)) {
        if (detail) *detail = "JPEG frame far larger than its data";
        *result = ImageResult::InvalidData;
    }
    if (*result == ImageResult::Ok && decoder.jpeg_color_space != JCS_GRAYSCALE && decoder.jpeg_color_space != JCS_YCbCr &&
        decoder.jpeg_color_space != JCS_RGB) {
        if (detail) *detail = "JPEG colour space other than grey, YCbCr or RGB";
        *result = ImageResult::Unsupported;
    }
    if (*result != ImageResult::Ok || pixels == nullptr) {
        jpeg_destroy_decompress(&decoder);
        return *result == ImageResult::Ok;
    }
    decoder.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&decoder);
    if (decoder.output_width != frame->width || decoder.output_height != frame->height || decoder.output_components != 4) {
        jpeg_destroy_decompress(&decoder);
        if (detail) *detail = "JPEG output differs from its frame";
        *result = ImageResult::InvalidData;
        return false;
    }
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = pixels->bytes.data() + std::size_t(decoder.output_scanline) * pixels->rowPitch;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return true;
}

}  // namespace

namespace imagedetail {

// Start of image, then a marker.
bool IsJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

ImageResult ReadJpeg(const std::uint8_t* data, std::size_t size, ImageInfo& info, ImageData* image,
                     std::string* detail) {
    if (size > std::size_t(0x7FFFFFFF)) return Fail(detail, ImageResult::TooLarge, "file too large");
    T_JpegFrame frame;
    ImageResult result = ImageResult::Ok;
    if (!RunDecoder(data, size, &frame, nullptr, detail, &result)) return result;
    info.width = frame.width;
    info.height = frame.height;
    info.fileFormat = ImageFileFormat::Jpg;
    info.format = frame.components == 1 ? ImageFormat::L8 : ImageFormat::R8G8B8;
    if (!image) return ImageResult::Ok;
    ImageData out;
    out.width = info.width;
    out.height = info.height;
    // Texels the decoder never reaches (a file cut short before its first rows) stay opaque black.
    ImageLevel level = MakeLevel(ImageFormat::A8R8G8B8, out.width, out.height);
    for (std::size_t i = 3; i < level.bytes.size(); i += 4) level.bytes[i] = 255;
    if (!RunDecoder(data, size, &frame, &level, detail, &result)) return result;
    out.levels.push_back(std::move(level));
    *image = std::move(out);
    return ImageResult::Ok;
}

}  // namespace imagedetail

}  // namespace Platform
