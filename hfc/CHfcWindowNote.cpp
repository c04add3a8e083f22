// The window's note: words over the layers, beside the area they are
// about, inside the part of the window that area belongs to.
#include <algorithm>

#include "hfc/CHfcDrawContext.h"
#include "hfc/CHfcWindow.h"
#include "hfc/HfcBmpFontInfo.h"
#include "hfc/HfcTextFit.h"

namespace {

// A light box with a dark frame and dark words: it reads over any page.
constexpr uint32_t kNoteFill = 0xFFFFF6C8u;
constexpr uint32_t kNoteFrame = 0xFF3C3C3Cu;
constexpr uint32_t kNoteInk = 0xFF000000u;
constexpr int kNoteMargin = 4;  // between the frame and the words
constexpr int kNoteGap = 2;     // between the area and the note

bool Meets(const tagHfcRect& a, const tagHfcRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void CHfcWindow::ShowNote(const void* owner, const tagHfcRect& beside, const tagHfcRect& within,
                          const std::string& text, tagHfcBmpFontInfo* font) {
  if (font == nullptr || text.empty()) {
    EndNote(m_note.owner);
    return;
  }
  // Inside the part of the window the area belongs to, and the window.
  tagHfcRect client{0, 0, 0, 0};
  GetClientRect(&client);
  const tagHfcRect room{std::max(client.left, within.left), std::max(client.top, within.top),
                        std::min(client.right, within.right), std::min(client.bottom, within.bottom)};
  const std::vector<std::string> lines =
      HfcWrapBmpText(font, text, std::max(1, room.right - room.left - 2 * kNoteMargin));
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, HfcGetBmpTextWidth(font, line.c_str()));
  const int width = widest + 2 * kNoteMargin;
  const int height = static_cast<int>(lines.size()) * font->cellHeight + 2 * kNoteMargin - 2;
  // Below the area, its left edges in line, moved in from the room's
  // edges; above the area where the room ends below it.
  const int left = std::max(room.left, std::min(beside.left, room.right - width));
  int top = beside.bottom + kNoteGap;
  if (top + height > room.bottom) top = std::max(room.top, beside.top - kNoteGap - height);
  const tagHfcRect rect{left, top, left + width, top + height};
  const tagHfcRect& shown = m_note.rect;
  if (m_note.owner == owner && m_note.text == text && m_note.font == font && shown.left == rect.left &&
      shown.top == rect.top && shown.right == rect.right && shown.bottom == rect.bottom)
    return;
  const tagHfcRect before = m_note.rect;
  const bool had = !m_note.text.empty();
  m_note = {owner, text, font, rect, lines};
  if (had) DrawLayers(&before, true);
  DrawLayers(&m_note.rect, true);
}

void CHfcWindow::EndNote(const void* owner) {
  if (m_note.text.empty() || m_note.owner != owner) return;
  const tagHfcRect covered = m_note.rect;
  m_note = Note{};
  DrawLayers(&covered, true);
}

void CHfcWindow::DrawNote(CHfcDrawContext* context, const tagHfcRect& area) {
  if (m_note.text.empty() || !Meets(m_note.rect, area)) return;
  const tagHfcRect& r = m_note.rect;
  context->SetBrushColor(kNoteFill);
  context->FillRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  context->SetPenColor(kNoteFrame);
  context->SetPenWidth(1.0f);
  context->FrameRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  for (size_t i = 0; i < m_note.lines.size(); ++i)
    context->DrawBmpTextProportional(r.left + kNoteMargin,
                                     r.top + kNoteMargin - 1 + static_cast<int>(i) * m_note.font->cellHeight,
                                     m_note.lines[i].c_str(), r.right - r.left - 2 * kNoteMargin, m_note.font,
                                     kNoteInk, false);
}
