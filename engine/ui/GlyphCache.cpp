#include "engine/ui/GlyphCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/ui/FontLibrary.h"

namespace pl::ui {
namespace {

// Whole pixels of a 26.6 fixed point value, rounding down (negative values too).
int Floor26(int v) {
  return (v & -64) / 64;
}

// Whole pixels of a 26.6 fixed point value, rounding up.
int Ceil26(long v) {
  return static_cast<int>(((v + 63) & -64) / 64);
}

// Glyphs load with the default hinting and lines run left to right with no script set: the
// settings every picture of text has been drawn with, so advances, kerning and coverage stay.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

struct CacheState {
  FT_Library library = nullptr;
  std::map<std::pair<int, bool>, std::unique_ptr<GlyphCache>> caches;
  ~CacheState() { Close(); }
  void Close() {
    caches.clear();  // the faces first: they belong to the library
    if (library) FT_Done_FreeType(library);
    library = nullptr;
  }
};
CacheState& Caches() {
  static CacheState s;
  return s;
}

// The Unicode character map: full Unicode first, then the BMP ones.
void SelectCharmap(FT_Face face) {
  for (int i = 0; i < face->num_charmaps; ++i) {
    const FT_CharMap m = face->charmaps[i];
    if (m->platform_id == 3 && m->encoding_id == 10) {
      FT_Set_Charmap(face, m);
      return;
    }
  }
  for (int i = 0; i < face->num_charmaps; ++i) {
    const FT_CharMap m = face->charmaps[i];
    if ((m->platform_id == 3 && (m->encoding_id == 1 || m->encoding_id == 0)) ||
        (m->platform_id == 2 && m->encoding_id == 1) || m->platform_id == 0) {
      FT_Set_Charmap(face, m);
      return;
    }
  }
}

}  // namespace

GlyphCache& GlyphCache::Get(int pixelSize, bool bold) {
  CacheState& s = Caches();
  const auto key = std::make_pair(pixelSize, bold);
  if (auto it = s.caches.find(key); it != s.caches.end()) return *it->second;

  const std::string& file = FontLibrary::FontFile(bold);
  if (!s.library && FT_Init_FreeType(&s.library) != 0) {
    s.library = nullptr;
    throw FontError("FreeType could not start");
  }
  auto cache = std::make_unique<GlyphCache>();
  if (FT_New_Face(s.library, file.c_str(), 0, &cache->_face) != 0) {
    cache->_face = nullptr;
    throw FontError("cannot open font \"" + file + "\" for glyphs");
  }
  SelectCharmap(cache->_face);
  if (FT_Set_Char_Size(cache->_face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) != 0)
    throw FontError("cannot size font \"" + file + "\" at " + std::to_string(pixelSize) + " px");
  cache->_font = hb_ft_font_create(cache->_face, nullptr);
  hb_ft_font_set_load_flags(cache->_font, kLoadFlags);
  cache->_buffer = hb_buffer_create();
  // Line metrics from the face's design units scaled to this size, each rounded up to a
  // whole pixel: the ascender, the ascender-to-descender height and the line gap.
  const FT_Face face = cache->_face;
  const FT_Fixed scale = face->size->metrics.y_scale;
  if (FT_IS_SCALABLE(face)) {
    cache->_ascent = Ceil26(FT_MulFix(face->ascender, scale));
    cache->_height = Ceil26(FT_MulFix(face->ascender - face->descender, scale));
    cache->_lineSkip = Ceil26(FT_MulFix(face->height, scale));
  } else {
    cache->_ascent = Ceil26(face->size->metrics.ascender);
    cache->_height = Ceil26(face->size->metrics.height);
    cache->_lineSkip = Ceil26(face->size->metrics.height);
  }
  return *s.caches.emplace(key, std::move(cache)).first->second;
}

void GlyphCache::CloseAll() {
  Caches().Close();
}

int GlyphCache::OpenCount() {
  return static_cast<int>(Caches().caches.size());
}

GlyphCache::~GlyphCache() {
  if (_buffer) hb_buffer_destroy(_buffer);
  if (_font) hb_font_destroy(_font);
  if (_face) FT_Done_Face(_face);
}

const GlyphCache::Glyph& GlyphCache::GlyphAt(uint32_t index) {
  if (auto it = _glyphs.find(index); it != _glyphs.end()) return it->second;
  Glyph g;
  // The box comes from the glyph as loaded for measuring, the coverage from it as rendered
  // in colour mode.
  if (FT_Load_Glyph(_face, index, kLoadFlags) == 0) {
    const FT_GlyphSlot slot = _face->glyph;
    g.boxLeft = slot->bitmap_left;
    g.boxTop = slot->bitmap_top;
    g.boxRows = static_cast<int>(slot->bitmap.rows);
    g.boxWidth = static_cast<int>(slot->bitmap.width);
    if (g.boxLeft == 0 && g.boxTop == 0 && g.boxRows == 0 && g.boxWidth == 0) {
      const FT_Glyph_Metrics& m = slot->metrics;
      const int minx = Floor26(static_cast<int>(m.horiBearingX));
      const int maxx = Floor26(static_cast<int>(m.horiBearingX + m.width) + 63);
      const int maxy = Floor26(static_cast<int>(m.horiBearingY));
      const int miny = maxy - Floor26(static_cast<int>(m.height) + 63);
      g.boxLeft = minx;
      g.boxTop = maxy;
      g.boxRows = maxy - miny;
      g.boxWidth = maxx - minx;
    }
  }
  if (FT_Load_Glyph(_face, index, kLoadFlags | FT_LOAD_COLOR) == 0 &&
      FT_Render_Glyph(_face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_GlyphSlot slot = _face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.rows = g.width == 0 ? 0 : static_cast<int>(bm.rows);
    g.alpha.assign(static_cast<size_t>(g.width) * g.rows, 0);
    for (int y = 0; y < g.rows; ++y) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      uint8_t* dst = g.alpha.data() + static_cast<size_t>(y) * g.width;
      for (int x = 0; x < g.width; ++x) {
        switch (bm.pixel_mode) {
          case FT_PIXEL_MODE_MONO:
            dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
            break;
          case FT_PIXEL_MODE_BGRA:
            dst[x] = src[x * 4 + 3];
            break;
          default:
            dst[x] = src[x];
            break;
        }
      }
    }
  }
  return _glyphs.emplace(index, std::move(g)).first->second;
}

GlyphCache::Line GlyphCache::Shape(std::string_view text, std::vector<Placed>& glyphs) {
  glyphs.clear();
  hb_buffer_clear_contents(_buffer);
  hb_buffer_set_direction(_buffer, HB_DIRECTION_LTR);
  hb_buffer_set_script(_buffer, HB_SCRIPT_UNKNOWN);
  hb_buffer_add_utf8(_buffer, text.data(), static_cast<int>(text.size()), 0,
                     static_cast<int>(text.size()));
  hb_shape(_font, _buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(_buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(_buffer, &count);

  // The pen runs in 26.6 fixed point; each glyph lands on the whole pixel below its pen, and
  // the box grows to take in every glyph and the final pen position.
  int x = 0, y = 0;
  int minx = 0, maxx = 0, miny = 0, maxy = _height;
  for (unsigned i = 0; i < count; ++i) {
    const Glyph& g = GlyphAt(info[i].codepoint);
    Placed p;
    p.glyph = &g;
    p.x = x + pos[i].x_offset;
    p.y = y + _ascent * 64 - pos[i].y_offset;
    x += pos[i].x_advance;
    y += pos[i].y_advance;
    glyphs.push_back(p);
    const int left = Floor26(p.x) + g.boxLeft;
    const int top = Floor26(p.y) - g.boxTop;
    minx = std::min(minx, left);
    maxx = std::max(maxx, left + g.boxWidth);
    miny = std::min(miny, top);
    maxy = std::max(maxy, top + g.boxRows);
  }
  maxx = std::max(maxx, Floor26(x));
  Line line;
  line.xStart = minx < 0 ? -minx : 0;
  line.yStart = miny < 0 ? -miny : 0;
  line.width = maxx - minx;
  line.height = maxy - miny;
  return line;
}

int GlyphCache::Width(std::string_view text) {
  if (text.empty()) return 0;
  return Shape(text, _scratch).width;
}

}  // namespace pl::ui
