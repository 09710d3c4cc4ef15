#pragma once
// Scanned pages as JPEG files and their assembly into one PDF: one A4 page (596 x 842 points)
// per picture, placed at the top left; a picture taller or wider than the page is scaled by a
// whole percentage (halves rounded to even) to fit.

#include "foundation/Exception.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vendaria {

VENDARIA_EXCEPTION(EPdfBuild, Exception);

struct TPictureSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TPictureSize&) const = default;
};

constexpr int kPdfPageWidth = 596;
constexpr int kPdfPageHeight = 842;

// The size a picture gets on the page.
TPictureSize FitPicture(TPictureSize picture, int pageWidth = kPdfPageWidth, int pageHeight = kPdfPageHeight);

// Writes pixels (gray: 1 component, RGB: 3) as a JPEG file of the quality (1-100).
void WriteJpeg(const std::filesystem::path& file, const unsigned char* pixels, int width, int height,
               int components, int quality);
// Loads a JPEG file and saves it over itself at the quality; false when it is no JPEG picture.
bool RecompressJpeg(const std::filesystem::path& file, int quality);
TPictureSize JpegSize(const std::filesystem::path& file);

// One page per picture in list order, the PDF written, then every picture file deleted. No
// pictures: no file. between runs after each page (window messages).
void BuildPdf(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& pdf,
              const std::function<void()>& between = {});

} // namespace vendaria
