/*
 * Turns rows of text into a grey image, each character a square of scale by scale pixels, black
 * for '#' and white otherwise.
 */
#include "barcode_readers.h"

namespace zeltest {

GrayImage ImageFromModules(const std::vector<std::string>& rows, int scale) {
    GrayImage image;
    image.height = static_cast<int>(rows.size()) * scale;
    // The first row sets the width: shorter rows stay white on the right, longer ones are cut.
    image.width = rows.empty() ? 0 : static_cast<int>(rows[0].size()) * scale;
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 255);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::string& row = rows[static_cast<std::size_t>(y / scale)];
            if (static_cast<std::size_t>(x / scale) < row.size() && row[static_cast<std::size_t>(x / scale)] == '#')
                image.pixels[static_cast<std::size_t>(y * image.width + x)] = 0;
        }
    return image;
}

}  // namespace zeltest
