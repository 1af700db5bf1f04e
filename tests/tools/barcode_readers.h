#pragma once

// Two independent QR Code readers, each returning the raw bytes that the symbol carries.
#include <string>

#include "png_reading.h"

namespace zeltest {

bool ReadWithZxing(const GrayImage& image, std::string& bytes);
bool ReadWithZbar(const GrayImage& image, std::string& bytes);

// The text as each reader shows it, in UTF-8: Kanji decoded as Shift JIS, bytes by its guess.
bool ReadTextWithZxing(const GrayImage& image, std::string& text);
bool ReadTextWithZbar(const GrayImage& image, std::string& text);

// A picture of modules with one pixel per module, for text outputs parsed back.
GrayImage ImageFromModules(const std::vector<std::string>& rows, int scale);

}  // namespace zeltest
