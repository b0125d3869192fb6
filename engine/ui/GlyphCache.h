// The glyphs texts are composed from, for one font file at one pixel size: one FreeType face
// gives the line metrics and the glyphs, each glyph is rasterised once and kept, and lines are
// shaped (advances, kerning, ligatures) with HarfBuzz over that face. Only TextRaster calls
// it; once a text's glyphs have been seen, shaping and composing it allocate nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct hb_font_t;
struct hb_buffer_t;

namespace pl::ui {

class GlyphCache {
 public:
  struct Glyph {
    // Box used for a line's extent, from the pen on the baseline (pixels, y up).
    int boxLeft = 0, boxTop = 0, boxWidth = 0, boxRows = 0;
    // The coverage bitmap and where its top-left sits from the pen (pixels, y up).
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<uint8_t> alpha;  // width * rows coverage values
  };
  struct Placed {
    const Glyph* glyph = nullptr;
    int x = 0;  // pen position, 26.6 fixed point pixels from the line's origin
    int y = 0;  // baseline, 26.6 fixed point pixels down from the line's top
  };
  // One shaped line: where its glyphs go and the box that takes them all in.
  struct Line {
    int width = 0, height = 0;   // pixels
    int xStart = 0, yStart = 0;  // offset of the origin into the box (pixels)
  };

  // The cache of the regular or bold face at `pixelSize` pixels per em, opened on first use.
  // Throws FontError without a usable font.
  static GlyphCache& Get(int pixelSize, bool bold);
  // Drops every cache and closes FreeType (fonts changed, program end).
  static void CloseAll();
  // How many faces are open: one per font file and pixel size in use (tests).
  static int OpenCount();

  GlyphCache() = default;  // empty; Get opens the font
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;
  ~GlyphCache();

  // Shapes one line of UTF-8 text into `glyphs` (cleared first, its storage reused).
  Line Shape(std::string_view text, std::vector<Placed>& glyphs);
  // The width of `text` shaped as one line, in pixels.
  int Width(std::string_view text);

  int lineSkip() const { return _lineSkip; }  // pixels from one baseline to the next
  int height() const { return _height; }      // pixels from ascender to descender
  int ascent() const { return _ascent; }      // pixels from the line's top to the baseline

 private:
  const Glyph& GlyphAt(uint32_t index);

  FT_FaceRec_* _face = nullptr;
  hb_font_t* _font = nullptr;
  hb_buffer_t* _buffer = nullptr;
  int _ascent = 0, _height = 0, _lineSkip = 0;
  std::unordered_map<uint32_t, Glyph> _glyphs;
  std::vector<Placed> _scratch;  // for Width
};

}  // namespace pl::ui
