#include "originals/PdfBuilder.h"

#include <cmath>
#include <fstream>
#include <hpdf.h>
#include <iterator>
#include <memory>
#include <turbojpeg.h>

namespace vendaria {

namespace {

// Rounded to the nearest whole number, halves to even.
int roundEven(double value) {
    return static_cast<int>(std::nearbyint(value));
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw EPdfBuild("Файлът не може да бъде прочетен: " + file.string());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct TjHandle {
    tjhandle h;
    explicit TjHandle(tjhandle handle) : h(handle) {}
    ~TjHandle() {
        if (h)
            tjDestroy(h);
    }
};

// libharu reports through a C callback: the first error is kept and raised after the call.
struct TPdfError {
    HPDF_STATUS error = HPDF_OK;
    HPDF_STATUS detail = 0;
    void check(HPDF_Doc doc) {
        if (error == HPDF_OK)
            return;
        const std::string text = "PDF: грешка " + std::to_string(error) + "/" + std::to_string(detail);
        error = HPDF_OK;
        HPDF_ResetError(doc);
        throw EPdfBuild(text);
    }
};

void HPDF_STDCALL onPdfError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    auto* state = static_cast<TPdfError*>(user);
    if (state->error == HPDF_OK) {
        state->error = error;
        state->detail = detail;
    }
}

} // namespace

TPictureSize FitPicture(TPictureSize picture, int pageWidth, int pageHeight) {
    if (picture.Width <= 0 || picture.Height <= 0)
        return picture;
    if (picture.Height > pageHeight) {
        if (picture.Width < picture.Height) {
            const int percent = roundEven(pageHeight * 100.0 / picture.Height);
            return {roundEven(percent * picture.Width / 100.0), pageHeight};
        }
        const int percent = roundEven(pageWidth * 100.0 / picture.Width);
        return {pageWidth, roundEven(percent * picture.Height / 100.0)};
    }
    if (picture.Width > pageWidth) {
        const int percent = roundEven(pageWidth * 100.0 / picture.Width);
        return {pageWidth, roundEven(percent * picture.Height / 100.0)};
    }
    return picture;
}

void WriteJpeg(const std::filesystem::path& file, const unsigned char* pixels, int width, int height,
               int components, int quality) {
    TjHandle tj(tjInitCompress());
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    const int format = components == 1 ? TJPF_GRAY : TJPF_RGB;
    const int sampling = components == 1 ? TJSAMP_GRAY : TJSAMP_420;
    if (!tj.h ||
        tjCompress2(tj.h, pixels, width, 0, height, format, &jpeg, &size, sampling, quality, 0) != 0) {
        const std::string why = tj.h ? tjGetErrorStr2(tj.h) : "libjpeg-turbo";
        tjFree(jpeg);
        throw EPdfBuild("JPEG: " + why);
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(jpeg), static_cast<std::streamsize>(size));
    tjFree(jpeg);
    if (!out.flush())
        throw EPdfBuild("Файлът не може да бъде записан: " + file.string());
}

TPictureSize JpegSize(const std::filesystem::path& file) {
    const std::string data = readFile(file);
    TjHandle tj(tjInitDecompress());
    int width = 0, height = 0, sampling = 0, colours = 0;
    if (!tj.h || tjDecompressHeader3(tj.h, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                     &width, &height, &sampling, &colours) != 0)
        throw EPdfBuild("Файлът не е изображение JPEG: " + file.string());
    return {width, height};
}

bool RecompressJpeg(const std::filesystem::path& file, int quality) {
    std::string data;
    try {
        data = readFile(file);
    } catch (const EPdfBuild&) {
        return false;
    }
    TjHandle tj(tjInitDecompress());
    int width = 0, height = 0, sampling = 0, colours = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (!tj.h || tjDecompressHeader3(tj.h, bytes, data.size(), &width, &height, &sampling, &colours) != 0)
        return false;
    const int components = colours == TJCS_GRAY ? 1 : 3;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * components);
    if (tjDecompress2(tj.h, bytes, data.size(), pixels.data(), width, 0, height,
                      components == 1 ? TJPF_GRAY : TJPF_RGB, 0) != 0)
        return false;
    WriteJpeg(file, pixels.data(), width, height, components, quality);
    return true;
}

void BuildPdf(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& pdf,
              const std::function<void()>& between) {
    if (pictures.empty())
        return;
    TPdfError state;
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, void (*)(HPDF_Doc)> doc(HPDF_New(onPdfError, &state),
                                                                             HPDF_Free);
    if (!doc)
        throw EPdfBuild("PDF документът не може да бъде създаден.");
    HPDF_SetCompressionMode(doc.get(), HPDF_COMP_ALL);
    for (const std::filesystem::path& picture : pictures) {
        const std::string data = readFile(picture);
        HPDF_Image image = HPDF_LoadJpegImageFromMem(
            doc.get(), reinterpret_cast<const HPDF_BYTE*>(data.data()), static_cast<HPDF_UINT>(data.size()));
        state.check(doc.get());
        const TPictureSize size = FitPicture(
            {static_cast<int>(HPDF_Image_GetWidth(image)), static_cast<int>(HPDF_Image_GetHeight(image))});
        HPDF_Page page = HPDF_AddPage(doc.get());
        HPDF_Page_SetWidth(page, kPdfPageWidth);
        HPDF_Page_SetHeight(page, kPdfPageHeight);
        HPDF_Page_DrawImage(page, image, 0, static_cast<HPDF_REAL>(kPdfPageHeight - size.Height),
                            static_cast<HPDF_REAL>(size.Width), static_cast<HPDF_REAL>(size.Height));
        state.check(doc.get());
        if (between)
            between();
    }
    std::error_code ignored;
    if (HPDF_SaveToFile(doc.get(), pdf.c_str()) != HPDF_OK) {
        std::filesystem::remove(pdf, ignored);
        state.check(doc.get());
        throw EPdfBuild("PDF файлът не може да бъде записан: " + pdf.string());
    }
    for (const std::filesystem::path& picture : pictures)
        std::filesystem::remove(picture, ignored);
}

} // namespace vendaria
