/*
 * Draws a one-page PDF in memory with cairo and Pango. CertificatePdf opens a surface whose output
 * AppendTo collects in a string, paints the background, frame and logo, then works down the page:
 * each DrawText returns the height it used, which places the next text. The signers stand at a
 * fixed height near the bottom, whatever the texts above them take. Cairo keeps the first error in
 * its surface or context, so a few status checks cover the drawing calls before them, and a failed
 * check gives an empty string.
 */
#include "certificate/certificate.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "certificate/certificate_texts.h"
#include "contest/text_encoding.h"

namespace velmora {
namespace {

// A4 landscape, in PostScript points.
constexpr double kWidth = 841.89;
constexpr double kHeight = 595.28;
constexpr double kMargin = 56;
constexpr std::size_t kLogoBytes = 2 * 1024 * 1024;
// Bounds the decoded image, which a small file can make far larger: 4000 by 4000 pixels at 4 bytes
// each are 64 MB.
constexpr std::uint32_t kLogoPixels = 4000;

// Cairo's create functions return an object in an error state rather than null, so the code below
// asks for its status; these deleters release it on every return path.
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextFree {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct ObjectFree {
  void operator()(void* object) const { g_object_unref(object); }
};
struct FontFree {
  void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceFree>;
using Context = std::unique_ptr<cairo_t, ContextFree>;
using Layout = std::unique_ptr<PangoLayout, ObjectFree>;
using Font = std::unique_ptr<PangoFontDescription, FontFree>;

cairo_status_t AppendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct PngReader {
  std::string_view bytes;
  std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // Cairo needs the full length or an error: with 10 bytes left and 16 asked for, nothing is
  // copied and decoding stops.
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// The caller must make sure that four bytes exist from `at`: 00 00 01 2C gives 300. The cast keeps
// bytes from 0x80 up from being sign-extended into the higher bits.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Text from a log may hold bytes that are no UTF-8, which Pango refuses.
std::string Printable(std::string_view text) {
  std::string clean = IsValidUtf8(text) ? std::string(text) : ToUtf8(std::string(text), TextEncoding::kUtf8);
  // Line breaks become spaces too, so they start no new paragraph in the layout. The bytes of
  // multi-byte UTF-8 characters are all 0x80 or above and pass unchanged.
  for (char& c : clean) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return clean;
}

// Draws `text` centred in a box `width` wide from `top`, in at most `lines`
// lines, shrinking the font down to `smallest` points before it wraps and
// cutting what still does not fit. Returns the height drawn.
double DrawText(cairo_t* cr, std::string_view text, const char* family, double points, double smallest, double left,
                double top, double width, int lines) {
  if (text.empty()) return 0;
  Layout layout(pango_cairo_create_layout(cr));
  const std::string clean = Printable(text);
  pango_layout_set_text(layout.get(), clean.c_str(), -1);
  pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER);
  pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
  pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
  // A negative height is a limit in lines per paragraph, not a distance.
  pango_layout_set_height(layout.get(), -lines);
  // Each pass takes a tenth off: from 24 with a floor of 12 the sizes run 24, 21.6, 19.44 and so
  // on to 12.75, then 12. The floor is hit exactly, which ends the loop even when the text still
  // wraps or is cut.
  for (double size = points;; size = std::max(smallest, size * 0.9)) {
    Font font(pango_font_description_from_string(family));
    pango_font_description_set_absolute_size(font.get(), size * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font.get());
    // Shrink while the text needs more lines than one, or is cut short.
    if (size <= smallest || (pango_layout_get_line_count(layout.get()) == 1 &&
                             !pango_layout_is_ellipsized(layout.get()))) {
      break;
    }
  }
  int textWidth = 0, textHeight = 0;
  pango_layout_get_size(layout.get(), &textWidth, &textHeight);
  cairo_move_to(cr, left, top);
  pango_cairo_show_layout(cr, layout.get());
  return static_cast<double>(textHeight) / PANGO_SCALE;
}

// Strokes are centred on their path, so the outer line covers 18 to 22 points from the page edge
// and the inner one 27.5 to 28.5.
void DrawFrame(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.12, 0.23, 0.45);
  cairo_set_line_width(cr, 4);
  cairo_rectangle(cr, 20, 20, kWidth - 40, kHeight - 40);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, 28, 28, kWidth - 56, kHeight - 56);
  cairo_stroke(cr);
}

// The logo in a 110-point square at the top left, its proportions kept.
void DrawLogo(cairo_t* cr, const std::string& png) {
  // Checked before decoding, so the image size is bounded first. A logo that fails here or below
  // is left out and the certificate is drawn without it.
  if (!UsableLogo(png)) return;
  PngReader reader{png};
  Surface image(cairo_image_surface_create_from_png_stream(ReadPng, &reader));
  if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return;
  const double width = cairo_image_surface_get_width(image.get());
  const double height = cairo_image_surface_get_height(image.get());
  if (width <= 0 || height <= 0) return;
  // The smaller ratio wins: 220 by 440 pixels give 0.5 and 0.25, so the logo is drawn 55 by 110.
  const double scale = std::min(110 / width, 110 / height);
  cairo_save(cr);
  cairo_translate(cr, 44, 44);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, image.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void DrawSigners(cairo_t* cr, const std::vector<std::string>& signers) {
  const std::size_t count = std::min<std::size_t>(signers.size(), 3);
  if (count == 0) return;
  // Columns of at most 280 points, the group centred.
  const double column = std::min(280.0, (kWidth - 2 * kMargin) / static_cast<double>(count));
  // One signer gets a 280-point column starting at 280.9; three get 243.3 each, starting at the
  // margin of 56.
  const double first = (kWidth - column * static_cast<double>(count)) / 2;
  const double lineY = kHeight - 96;
  for (std::size_t at = 0; at < count; ++at) {
    const double left = first + column * static_cast<double>(at) + 20;
    const double width = column - 40;
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 0.8);
    cairo_move_to(cr, left, lineY);
    cairo_line_to(cr, left + width, lineY);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    DrawText(cr, signers[at], "DejaVu Serif", 13, 8, left, lineY + 6, width, 2);
  }
}

}  // namespace

bool UsableLogo(const std::string& png) {
  // The signature, then the IHDR chunk with the width and height.
  static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
  // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk, so the reads at 16 and 20
  // stay inside. Damaged image data further on shows up only when DrawLogo decodes it.
  if (png.size() < 33 || png.size() > kLogoBytes || png.compare(0, 8, kSignature, 8) != 0 ||
      png.compare(12, 4, "IHDR") != 0) {
    return false;
  }
  const std::uint32_t width = BigEndian32(png, 16), height = BigEndian32(png, 20);
  return width > 0 && height > 0 && width <= kLogoPixels && height <= kLogoPixels;
}

std::string CertificateFileName(const std::string& fileBase) { return fileBase + "-certificate.pdf"; }

std::string CertificatePdf(const CertificateFacts& facts, const CertificateSettings& settings) {
  const CertificateTexts& texts = CertificateTextsOf(facts.language);
  // Declared before the surface so that it is destroyed after it: on an early return the surface
  // may still write here while it is being destroyed.
  std::string pdf;
  Surface surface(cairo_pdf_surface_create_for_stream(AppendTo, &pdf, kWidth, kHeight));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  const std::string title =
      settings.title.empty() ? FillIn(texts.defaultTitle, {std::to_string(facts.year)}) : settings.title;
  const std::string documentTitle = Printable(title + " \u2014 " + facts.call);
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, documentTitle.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "velmora");
  if (!facts.createdUtc.empty()) {
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, facts.createdUtc.c_str());
  }
  {
    Context cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    DrawFrame(cr.get());
    DrawLogo(cr.get(), settings.logoPng);

    // The logo's corner is kept clear: the texts above the call are narrower.
    const double wide = kWidth - 2 * kMargin;
    // Starting at 170 leaves 16 points beside the logo, whose square ends at 44 + 110 = 154; the
    // same 170 on the right keeps these texts centred on the page.
    const double narrow = kWidth - 2 * 170;
    double y = 60;
    cairo_set_source_rgb(cr.get(), 0.12, 0.23, 0.45);
    y += DrawText(cr.get(), title, "DejaVu Serif Bold", 24, 12, 170, y, narrow, 2) + 8;
    y += DrawText(cr.get(), texts.certificate, "DejaVu Serif Bold", 46, 30, 170, y, narrow, 1) + 14;
    cairo_set_source_rgb(cr.get(), 0.2, 0.2, 0.2);
    y += DrawText(cr.get(), texts.awardedTo, "DejaVu Serif Italic", 16, 10, kMargin, y, wide, 1) + 10;
    cairo_set_source_rgb(cr.get(), 0.05, 0.05, 0.05);
    y += DrawText(cr.get(), facts.call, "DejaVu Sans Bold", 50, 18, kMargin, y, wide, 1) + 2;
    y += DrawText(cr.get(), facts.name, "DejaVu Serif", 24, 12, kMargin, y, wide, 2) + 28;
    cairo_set_source_rgb(cr.get(), 0.12, 0.23, 0.45);
    // Without a category the other template is used, but the place and entrants still come from
    // the category figures.
    const std::string place =
        facts.category.empty()
            ? FillIn(texts.placeWithoutCategory, {std::to_string(facts.categoryPlace),
                                                  std::to_string(facts.categoryEntrants)})
            : FillIn(texts.categoryPlace, {std::to_string(facts.categoryPlace), facts.category,
                                           std::to_string(facts.categoryEntrants)});
    y += DrawText(cr.get(), place, "DejaVu Sans Bold", 20, 11, kMargin, y, wide, 2) + 8;
    y += DrawText(cr.get(),
                  FillIn(texts.overallPlace, {std::to_string(facts.overallPlace), std::to_string(facts.overallEntrants)}),
                  "DejaVu Sans", 16, 10, kMargin, y, wide, 1) +
         22;
    cairo_set_source_rgb(cr.get(), 0.2, 0.2, 0.2);
    DrawText(cr.get(),
             FillIn(texts.figures, {std::to_string(facts.score), std::to_string(facts.qsos),
                                    std::to_string(facts.multipliers)}),
             "DejaVu Sans", 15, 9, kMargin, y, wide, 2);
    DrawSigners(cr.get(), settings.signers);
    cairo_show_page(cr.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return {};
  }
  // Finishing writes the rest of the document through AppendTo, so `pdf` is complete only after it
  // and the status is checked once more.
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return {};
  return pdf;
}

}  // namespace velmora
