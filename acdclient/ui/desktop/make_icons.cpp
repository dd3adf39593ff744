// make_icons <icon file> <folder> <name>: the program's icon resource as the desktop's icon theme wants it,
// <folder>/hicolor/<n>x<n>/apps/<name>.png for each usual size. A size the resource holds is taken as it is; the
// others are scaled from its largest image (whole multiples pixel for pixel, so that the drawing stays sharp).
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Little-endian: the bytes 0, 1, 0, 0 give 256. The top byte is cast first because a value of 128
// or more shifted by 24 would not fit an int.
uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t U16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }

struct Reader {
  const std::vector<unsigned char>& data;
  size_t offset = 0;
  // Gives cairo the next length bytes or fails without moving the offset, so a truncated PNG ends
  // as an error surface in Decode.
  static cairo_status_t Read(void* closure, unsigned char* out, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->offset + length > r->data.size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, r->data.data() + r->offset, length);
    r->offset += length;
    return CAIRO_STATUS_SUCCESS;
  }
};

// One image of the resource (PNG, or a 32-bit bitmap with its mask) as a cairo surface; null when its form is not
// one of these.
cairo_surface_t* Decode(const std::vector<unsigned char>& file, size_t offset, size_t size) {
  // The 40 bytes required here cover the fixed header fields read below.
  if (offset + size > file.size() || size < 40) return nullptr;
  const unsigned char* d = file.data() + offset;
  if (!std::memcmp(d, "\x89PNG", 4)) {
    std::vector<unsigned char> png(d, d + size);
    Reader reader{png};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(&Reader::Read, &reader);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
    cairo_surface_destroy(s);
    return nullptr;
  }
  // The stored height counts the colour rows and the mask rows together, so a 32-pixel icon says
  // 64. A negative height stays negative after halving and is refused below.
  int width = (int)U32(d + 4), height = (int)U32(d + 8) / 2, bits = U16(d + 14);
  size_t header = U32(d);
  if (bits != 32 || width <= 0 || height <= 0 || width > 1024 || height > 1024) return nullptr;
  // Mask rows hold one bit a pixel, padded to 32 bits: width 48 gives (48 + 31) / 32 * 4 = 8
  // bytes.
  size_t colourRow = (size_t)width * 4, maskRow = ((size_t)width + 31) / 32 * 4;
  if (header + colourRow * height + maskRow * height > size) return nullptr;
  const unsigned char* colour = d + header;
  const unsigned char* mask = colour + colourRow * height;
  bool anyAlpha = false;
  // Looks at each pixel's fourth byte; if all are 0 the alpha channel is taken as unused, since
  // the image would otherwise be wholly transparent.
  for (size_t i = 3; i < colourRow * height; i += 4) anyAlpha |= colour[i] != 0;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  unsigned char* out = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom up.
    const unsigned char* row = colour + colourRow * (height - 1 - y);
    const unsigned char* maskBits = mask + maskRow * (height - 1 - y);
    auto* line = reinterpret_cast<uint32_t*>(out + (size_t)stride * y);
    for (int x = 0; x < width; ++x) {
      uint32_t b = row[x * 4], g = row[x * 4 + 1], r = row[x * 4 + 2], a = row[x * 4 + 3];
      // Without an alpha channel the mask tells which pixels show.
      if (!anyAlpha) a = (maskBits[x / 8] >> (7 - x % 8) & 1) ? 0 : 255;
      // Cairo's ARGB32 wants colours already multiplied by alpha: red 200 at alpha 128 is stored
      // as 200 * 128 / 255 = 100.
      line[x] = a << 24 | (r * a / 255) << 16 | (g * a / 255) << 8 | (b * a / 255);
    }
  }
  // The pixels were written behind cairo's back, so it must be told before the surface is drawn
  // from.
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

// Exits with 2 for a wrong argument count, 1 for an unusable icon file or a PNG that could not be
// written, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_icons <icon file> <folder> <name>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty and is refused here as well.
  if (file.size() < 6 || U16(file.data() + 2) != 1) {
    std::fprintf(stderr, "make_icons: %s is not an icon file\n", argv[1]);
    return 1;
  }
  std::map<int, cairo_surface_t*> images;  // by width
  int count = U16(file.data() + 4);
  // Directory entries are 16 bytes each after a 6-byte header. The size check stops at the last
  // whole entry, whatever count the file claims.
  for (int i = 0; i < count && 6 + 16 * (size_t)(i + 1) <= file.size(); ++i) {
    const unsigned char* entry = file.data() + 6 + 16 * i;
    if (cairo_surface_t* s = Decode(file, U32(entry + 12), U32(entry + 8))) {
      int w = cairo_image_surface_get_width(s);
      // The first square image of each width is kept and owned by the map until the end of main;
      // the others are released at once.
      if (w != cairo_image_surface_get_height(s) || images.count(w)) cairo_surface_destroy(s);
      else images[w] = s;
    }
  }
  if (images.empty()) {
    std::fprintf(stderr, "make_icons: %s holds no square image of a readable form\n", argv[1]);
    return 1;
  }
  // The map is ordered by width, so its last entry is the largest image.
  cairo_surface_t* largest = images.rbegin()->second;
  int from = images.rbegin()->first;
  int status = 0;
  for (int size : kSizes) {
    std::filesystem::path dir = std::filesystem::path(argv[2]) / "hicolor" /
                                (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::filesystem::create_directories(dir);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(out);
    auto own = images.find(size);
    cairo_surface_t* source = own != images.end() ? own->second : largest;
    double scale = own != images.end() ? 1.0 : (double)size / from;
    // The scale must precede the source, which cairo fixes to the coordinates in force when it is
    // set.
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, source, 0, 0);
    // With a largest image of 32, size 256 is a multiple and copies each pixel as an 8 by 8 block,
    // while 48 (scale 1.5) is smoothed. The filter belongs to the source pattern, so it is set
    // after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), size % from == 0 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::string path = (dir / (std::string(argv[3]) + ".png")).string();
    if (cairo_surface_write_to_png(out, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "make_icons: %s cannot be written\n", path.c_str());
      // A failed size is remembered for the exit status, but the remaining sizes are still tried.
      status = 1;
    }
    cairo_surface_destroy(out);
  }
  for (auto& [w, s] : images) cairo_surface_destroy(s);
  return status;
}
