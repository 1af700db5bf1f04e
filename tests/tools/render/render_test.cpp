// The renderers on hand-made symbols, so that every picture is known exactly.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "png_reading.h"
#include "render/renderers.h"

namespace {

using zel::cli::Colour;
using zel::cli::RenderStyle;
using zel::cli::Symbol;

// # . #
// . # .
// # # .
Symbol SmallSymbol() {
    Symbol symbol;
    symbol.size = 3;
    // Row by row from the top, 1 for dark. The pattern changes when it is mirrored left to right,
    // turned upside down or transposed, so a renderer that mixes up its axes cannot pass.
    symbol.modules = {1, 0, 1, 0, 1, 0, 1, 1, 0};
    return symbol;
}

// Noise with no QR structure, for renderers that merely copy modules. The C++ standard fixes the
// sequence of mt19937, so a seed gives the same symbol on every platform.
Symbol RandomSymbol(int size, unsigned seed) {
    Symbol symbol;
    symbol.size = size;
    std::mt19937 random(seed);
    for (int i = 0; i < size * size; ++i) symbol.modules.push_back(static_cast<std::uint8_t>(random() & 1));
    return symbol;
}

constexpr Colour BLACK{0, 0, 0};
constexpr Colour WHITE{255, 255, 255};

TEST(Utf8Render, DrawsTheLightModulesTwoRowsPerLineWithTheQuietZone) {
    // A margin of 1 makes five rows, paired as 0 and 1, 2 and 3, and 4 with nothing. In the second
    // line, column 1 is light above and dark below, so it is an upper half block, and column 2 is
    // dark in both rows, so it is a space.
    EXPECT_EQ(zel::cli::RenderUtf8(SmallSymbol(), RenderStyle{.margin = 1}),
              "█▀█▀█\n"
              "█▀ ██\n"
              "█████\n");  // the row below the picture is light, as in qrencode's drawing
}

TEST(Utf8Render, InvertedDrawsTheDarkModules) {
    EXPECT_EQ(zel::cli::RenderUtf8(SmallSymbol(), RenderStyle{.margin = 1, .invert = true}),
              " ▄ ▄ \n"
              " ▄█  \n"
              "     \n");
    // Without a margin, row 2 is the upper half of the last line and has no partner. The missing
    // half stays unlit here, so its two dark modules are upper half blocks.
    EXPECT_EQ(zel::cli::RenderUtf8(SmallSymbol(), RenderStyle{.margin = 0, .invert = true}), "▀▄▀\n▀▀ \n");
}

TEST(AsciiRender, UsesTwoCharactersPerModule) {
    // Unlike the half blocks, the ASCII drawing marks the dark modules by default; inverting it
    // marks the light ones, margin included. Trailing spaces are part of the drawing.
    EXPECT_EQ(zel::cli::RenderAscii(SmallSymbol(), RenderStyle{.margin = 0}), "##  ##\n  ##  \n####  \n");
    EXPECT_EQ(zel::cli::RenderAscii(SmallSymbol(), RenderStyle{.margin = 1, .invert = true}),
              "##########\n"
              "##  ##  ##\n"
              "####  ####\n"
              "##    ####\n"
              "##########\n");
}

TEST(SvgRender, IsOnePathOfRowRunsOverALightBackground) {
    // The values are margin, scale, foreground and background, in that order. Five modules at 2
    // pixels make 10 pixels, which at the default 72 dots per inch is 10 / 72 * 2.54 = 0.35 cm.
    // Path coordinates count modules from the corner of the margin, and the two neighbours in the
    // last row merge into one run, "M1,3h2v1h-2z".
    const RenderStyle style{1, 2, Colour{0x10, 0x20, 0x30}, Colour{0xf0, 0xe0, 0xd0}};
    EXPECT_EQ(zel::cli::RenderSvg(SmallSymbol(), style),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0.35cm\" height=\"0.35cm\" viewBox=\"0 0 5 5\" "
              "shape-rendering=\"crispEdges\">\n"
              "<rect width=\"5\" height=\"5\" fill=\"#f0e0d0\"/>\n"
              "<path fill=\"#102030\" d=\"M1,1h1v1h-1zM3,1h1v1h-1zM2,2h1v1h-1zM1,3h2v1h-2z\"/>\n"
              "</svg>\n");
}

TEST(PbmRender, PacksScaledRowsWithTheMarginAsWhite) {
    // Ten pixels take two bytes per row, the last six bits being padding. The first symbol row is
    // 00 11 00 11 00 in bits, which packs to 33 00, and each row appears twice for the scale of 2.
    // The length of 20 is spelled out because the data is full of zero bytes.
    const std::string expected =
        std::string("P4\n10 10\n") +
        std::string("\x00\x00\x00\x00\x33\x00\x33\x00\x0c\x00\x0c\x00\x3c\x00\x3c\x00\x00\x00\x00\x00", 20);
    EXPECT_EQ(zel::cli::RenderPbm(SmallSymbol(), RenderStyle{1, 2, BLACK, WHITE}), expected);
}

// Every pixel of a scaled picture shows its module, across byte boundaries and odd scales.
TEST(RasterRender, EveryPixelOfPbmAndPngShowsItsModule) {
    const Symbol symbol = RandomSymbol(25, 7);
    // The scales lie below, at and above 8 and 32 pixels, so modules start inside a byte, fill
    // whole bytes or spread over several. The widths run from 25 pixels to 27 * 70 = 1890.
    for (const RenderStyle style :
         {RenderStyle{0, 1, BLACK, WHITE}, RenderStyle{4, 3, BLACK, WHITE}, RenderStyle{3, 5, BLACK, WHITE},
          RenderStyle{1, 8, BLACK, WHITE}, RenderStyle{1, 32, BLACK, WHITE}, RenderStyle{2, 33, BLACK, WHITE},
          RenderStyle{1, 70, BLACK, WHITE}}) {
        zel::test::GreyImage pbm, png;
        ASSERT_TRUE(zel::test::DecodePbm(zel::cli::RenderPbm(symbol, style), pbm));
        const std::string pngBytes = zel::cli::RenderPng(symbol, style);
        ASSERT_FALSE(pngBytes.empty());
        ASSERT_TRUE(zel::test::DecodePngGrey(pngBytes, png));
        const int extent = (25 + 2 * style.margin) * style.size;
        ASSERT_EQ(pbm.width, extent);
        ASSERT_EQ(png.width, extent);
        ASSERT_EQ(png.height, extent);
        for (int y = 0; y < extent; ++y)
            for (int x = 0; x < extent; ++x) {
                // Works back from a pixel to its module, independently of how the renderers get
                // there. With margin 4 and scale 3, pixel 0 gives -4, pixel 12 gives 0 and pixel
                // 98 gives 28, so IsDark is also asked about places outside the symbol.
                const bool dark =
                    zel::cli::IsDark(symbol, x / style.size - style.margin, y / style.size - style.margin);
                const std::size_t at = static_cast<std::size_t>(y * extent + x);
                // ASSERT stops at the first wrong pixel; a shifted picture would otherwise report
                // a failure for a large part of its pixels.
                ASSERT_EQ(pbm.pixels[at], dark ? 0 : 255) << x << "," << y;
                ASSERT_EQ(png.pixels[at], dark ? 0 : 255) << x << "," << y;
            }
    }
}

TEST(PngRender, PaintsWithTheChosenColours) {
    const Colour dark{0x10, 0x20, 0x30};
    const Colour light{0xf0, 0xe0, 0xd0};
    const std::string bytes = zel::cli::RenderPng(SmallSymbol(), RenderStyle{1, 2, dark, light});
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.substr(1, 3), "PNG");
    zel::test::RgbImage image;
    ASSERT_TRUE(zel::test::DecodePngRgb(bytes, image));
    ASSERT_EQ(image.width, 10);
    // Three bytes per pixel in rows of 10 pixels, which holds because the width was asserted just
    // above.
    const auto pixel = [&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(3 * (y * 10 + x));
        return Colour{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
    };
    // With margin 1 and scale 2 the symbol starts at pixel 2: (0, 0) is margin, (2, 2) is the dark
    // module in the corner and (4, 2) the light one to its right.
    const Colour corner = pixel(0, 0), module = pixel(2, 2), lightModule = pixel(4, 2);
    EXPECT_EQ((corner.red << 16) | (corner.green << 8) | corner.blue, 0xf0e0d0);
    EXPECT_EQ((module.red << 16) | (module.green << 8) | module.blue, 0x102030);
    EXPECT_EQ((lightModule.red << 16) | (lightModule.green << 8) | lightModule.blue, 0xf0e0d0);
}

// RRGGBBAA colours keep their opacity: a tRNS chunk in PNG, fill-opacity in SVG.
TEST(ImageRender, KeepsTheOpacityOfEachColour) {
    const Colour dark{0x10, 0x20, 0x30, 0xc0};
    const Colour light{0xff, 0xff, 0xff, 0x00};
    const std::string bytes = zel::cli::RenderPng(SmallSymbol(), RenderStyle{1, 2, dark, light});
    ASSERT_FALSE(bytes.empty());
    zel::test::RgbImage image;
    ASSERT_TRUE(zel::test::DecodePngRgba(bytes, image));
    // Opacity is the fourth of the four bytes that each pixel has here.
    const auto alphaAt = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(4 * (y * 10 + x) + 3)]; };
    EXPECT_EQ(alphaAt(0, 0), 0x00);
    EXPECT_EQ(alphaAt(2, 2), 0xc0);

    const std::string svg = zel::cli::RenderSvg(SmallSymbol(), RenderStyle{1, 2, dark, light});
    EXPECT_NE(svg.find("fill=\"#ffffff\" fill-opacity=\"0\"/>"), std::string::npos) << svg;
    // 0xc0 is 192, and 192 / 255 rounds to 0.753.
    EXPECT_NE(svg.find("<path fill=\"#102030\" fill-opacity=\"0.753\" d="), std::string::npos) << svg;
    // A colour given without a fourth value is opaque, and then the attribute is left out: d=
    // follows the fill directly.
    const std::string opaque = zel::cli::RenderSvg(SmallSymbol(), RenderStyle{1, 2, Colour{0, 0, 0}, light});
    EXPECT_NE(opaque.find("<path fill=\"#000000\" d="), std::string::npos) << opaque;
}

}  // namespace

// qrencode's terminal layouts: each line starts in its colours and ends in a reset.
TEST(TerminalRender, ColoursEachLineAsQrencodeDoes) {
    const std::string light = "\x1b[47m", dark = "\x1b[40m", reset = "\x1b[0m\n";
    // A colour code is written where the colour changes, not for each module, so the margin and a
    // light module beside it share one code and four spaces.
    EXPECT_EQ(zel::cli::RenderAnsi(SmallSymbol(), RenderStyle{.margin = 1}),
              light + "          " + reset +                                                        //
                  light + "  " + dark + "  " + light + "  " + dark + "  " + light + "  " + reset +  //
                  light + "    " + dark + "  " + light + "    " + reset +                           //
                  light + "  " + dark + "    " + light + "    " + reset +                           //
                  light + "          " + reset);
    // Each line opens with the light background even when its first module is dark, and a line
    // that ends dark goes back to light before the reset. That is why the first line has a light
    // code with no spaces after it.
    EXPECT_EQ(zel::cli::RenderAnsi256(SmallSymbol(), RenderStyle{.margin = 0}),
              "\x1b[48;5;231m\x1b[48;5;16m  \x1b[48;5;231m  \x1b[48;5;16m  \x1b[48;5;231m\x1b[0m\n"
              "\x1b[48;5;231m  \x1b[48;5;16m  \x1b[48;5;231m  \x1b[0m\n"
              "\x1b[48;5;231m\x1b[48;5;16m    \x1b[48;5;231m  \x1b[0m\n");
    EXPECT_EQ(zel::cli::RenderAnsiUtf8(SmallSymbol(), RenderStyle{.margin = 1}),
              "\x1b[40;37;1m█▀█▀█\x1b[0m\n"
              "\x1b[40;37;1m█▀ ██\x1b[0m\n"
              "\x1b[40;37;1m█████\x1b[0m\n");
    EXPECT_EQ(zel::cli::RenderAnsiUtf8(SmallSymbol(), RenderStyle{.margin = 0, .invert = true}),
              "\x1b[40;37;1m▀▄▀\x1b[0m\n\x1b[40;37;1m▀▀ \x1b[0m\n");
    // Here the light modules are lit, and the missing row under the last one counts as light:
    // dark, dark, light becomes two lower half blocks and a full one.
    EXPECT_EQ(zel::cli::RenderAnsi256Utf8(SmallSymbol(), RenderStyle{.margin = 0}),
              "\x1b[38;5;231m\x1b[48;5;16m▄▀▄\x1b[0m\n\x1b[38;5;231m\x1b[48;5;16m▄▄█\x1b[0m\n");
}

// EPS counts rows from the bottom, in units of one module once scaled.
TEST(EpsRender, DrawsOneSquarePerDarkModuleOverTheBackground) {
    // The background is one unit square scaled to 10 points, between gsave and grestore so that
    // its scale does not multiply the one that follows. A module's height is margin + size - 1 -
    // row: row 0 lands at 1 + 3 - 1 = 3 and row 2 at 1. Neighbouring modules stay separate
    // squares, unlike the runs of the SVG.
    EXPECT_EQ(zel::cli::RenderEps(SmallSymbol(), RenderStyle{1, 2, Colour{0x10, 0x20, 0x30}, Colour{255, 0, 128}}),
              "%!PS-Adobe-2.0 EPSF-1.2\n%%BoundingBox: 0 0 10 10\n%%Pages: 1 1\n%%EndComments\n"
              "/p { moveto 0 1 rlineto 1 0 rlineto 0 -1 rlineto fill } bind def\n"
              "gsave\n1.000000 0.000000 0.501961 setrgbcolor\n10 10 scale\n0 0 p\ngrestore\n"
              "0.062745 0.125490 0.188235 setrgbcolor\n2 2 scale\n"
              "1 3 p 3 3 p 2 2 p 1 1 p 2 1 p \n%%EOF\n");
}

TEST(XpmRender, WritesOneCharacterPerPixel) {
    // Scale 2 doubles each character and each row. XPM colours are written as #RRGGBB, so the
    // foreground's opacity of 0x40 is dropped.
    EXPECT_EQ(zel::cli::RenderXpm(SmallSymbol(), RenderStyle{0, 2, Colour{0x10, 0x20, 0x30, 0x40}, WHITE}),
              "/* XPM */\nstatic const char *const qrcode_xpm[] = {\n"
              "/* width height ncolors chars_per_pixel */\n\"6 6 2 1\",\n/* colors */\n"
              "\"F c #102030\",\n\"B c #ffffff\",\n/* pixels */\n"
              "\"FFBBFF\",\n\"FFBBFF\",\n\"BBFFBB\",\n\"BBFFBB\",\n\"FFFFBB\",\n\"FFFFBB\",\n};\n");
}

// The four bytes after a chunk's type, as a number: pHYs starts with the dots per metre across.
std::uint32_t ChunkNumber(const std::string& png, const char* type) {
    // Finds the first place where the four letters occur. A missing chunk or one cut short gives
    // 0, the same as a stored 0.
    const std::size_t at = png.find(type);
    if (at == std::string::npos || at + 8 > png.size()) return 0;
    std::uint32_t number = 0;
    // PNG numbers come high byte first: 00 00 2e 23 builds up to 0x2e23, or 11811. The cast keeps
    // a byte from 0x80 up from becoming negative where char is signed, which would set all the
    // higher bits.
    for (std::size_t i = at + 4; i < at + 8; ++i) number = number << 8 | static_cast<unsigned char>(png[i]);
    return number;
}

// One deflate stream serves every picture of a process: a picture comes out the same whether it
// is the first, follows one of its own size, or follows one that needed another window.
TEST(PngRender, APictureIsTheSameAfterPicturesOfOtherSizes) {
    // The small picture is (21 + 8) * 3 = 87 pixels wide and the large one, at its scale of 9, is
    // 981.
    const Symbol small = RandomSymbol(21, 3), large = RandomSymbol(101, 4);
    const RenderStyle style{4, 3, BLACK, WHITE};
    for (const auto render : {zel::cli::RenderPng, zel::cli::RenderPng32}) {
        const std::string first = render(small, style);
        ASSERT_FALSE(first.empty());
        // Compares the files' bytes and not their pixels, so state left over in the stream shows
        // even when the picture would still decode correctly.
        EXPECT_EQ(render(small, style), first);
        const std::string other = render(large, RenderStyle{4, 9, BLACK, WHITE});
        zel::test::GreyImage image;
        ASSERT_TRUE(zel::test::DecodePngGrey(other, image));
        EXPECT_EQ(image.width, (101 + 8) * 9);
        // The run that matters most: the same small picture again, straight after the large one.
        EXPECT_EQ(render(small, style), first);
    }
}

TEST(PngRender, Png32IsRgbaAndBothRecordTheResolution) {
    const Colour dark{0x10, 0x20, 0x30, 0xc0};
    const RenderStyle style{.margin = 1, .size = 2, .foreground = dark, .background = WHITE, .dpi = 300};
    const std::string bytes = zel::cli::RenderPng32(SmallSymbol(), style);
    zel::test::RgbImage image;
    ASSERT_TRUE(zel::test::DecodePngRgba(bytes, image));
    ASSERT_EQ(image.width, 10);
    // The colour type is at offset 25: 8 bytes of signature, 4 of length, 4 of chunk type, 4 each
    // for width and height, and 1 for the bit depth. Type 6 is RGBA.
    EXPECT_EQ(static_cast<unsigned char>(bytes[25]), 6) << "colour type RGBA";
    const auto pixel = [&](int x, int y) {
        const std::size_t at = static_cast<std::size_t>(4 * (y * 10 + x));
        return static_cast<std::uint32_t>(image.pixels[at] << 24 | image.pixels[at + 1] << 16 |
                                          image.pixels[at + 2] << 8 | image.pixels[at + 3]);
    };
    EXPECT_EQ(pixel(0, 0), 0xffffffffu);
    // Pixel (3, 3) is the last one of the corner module, which covers pixels 2 and 3 both ways, so
    // this also checks where the module ends.
    EXPECT_EQ(pixel(3, 3), 0x102030c0u);
    EXPECT_EQ(pixel(4, 2), 0xffffffffu);
    EXPECT_EQ(ChunkNumber(bytes, "pHYs"), 11811u);  // 300 dots per inch
    // With no resolution given the style uses 72 dots per inch: 72 / 0.0254 is 2834.6, cut down to
    // 2834 rather than rounded up.
    EXPECT_EQ(ChunkNumber(zel::cli::RenderPng(SmallSymbol(), RenderStyle{1, 2, BLACK, WHITE}), "pHYs"), 2834u);
}

// -d 0 records no resolution: PNG and PNG32 have no pHYs chunk and still decode, SVG is sized in
// the picture's pixels rather than in centimetres.
TEST(ImageRender, WithoutAResolutionRecordNone) {
    const RenderStyle style{.margin = 1, .size = 2, .foreground = BLACK, .background = WHITE, .dpi = 0};
    for (const auto render : {zel::cli::RenderPng, zel::cli::RenderPng32}) {
        const std::string bytes = render(SmallSymbol(), style);
        EXPECT_EQ(bytes.find("pHYs"), std::string::npos);
        zel::test::RgbImage image;
        ASSERT_TRUE(zel::test::DecodePngRgb(bytes, image));
        EXPECT_EQ(image.width, 10);
    }
    const std::string svg = zel::cli::RenderSvg(SmallSymbol(), style);
    // Width and height are the 5 modules at 2 pixels each, while the viewBox goes on counting
    // modules.
    EXPECT_NE(svg.find("width=\"10\" height=\"10\" viewBox=\"0 0 5 5\""), std::string::npos) << svg;
    EXPECT_EQ(svg.find("cm\""), std::string::npos) << svg;
}
