/*
 * Shows an integer as a partly filled bar with an optional text display beside it, and turns
 * clicks, drags, arrow keys and typed text into reports to the listener. Input does not change the
 * stored value: the listener answers a report through SetIntValue, and supplies the display's text
 * separately through SetPtrValue. A press picks the drag mode and seeds an accumulator, moves add
 * to it, and losing the mouse capture ends the drag. While the display is being edited, mouse and
 * keys go to the text engine instead.
 */
#include "editor/controls/CXBCtrlHorizontalValueBar.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/controls/ResourceManager.h"
#include "hfc/CHfcBmp.h"
#include "hfc/CHfcDrawContext.h"
#include "hfc/CHfcMouse.h"
#include "hfc/HfcModifiers.h"
#include "platform/HfcTime.h"

namespace {

// Ceiling of a / b for a >= 0, b > 0.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }
}  // namespace

// The engine is made once and lives as long as the control, so creating the control again only
// reconfigures it.
CXBCtrlHorizontalValueBar::CXBCtrlHorizontalValueBar() : m_pEngine(new CHfcEditTextEngine(this, 1024)) {}

CXBCtrlHorizontalValueBar::~CXBCtrlHorizontalValueBar() {
  if (m_bCreated) Destroy();
  delete m_pEngine;
}

int CXBCtrlHorizontalValueBar::Create(const tagXBCtrlHorizontalValueBarParam* p, int id, int idHigh) {
  return Build(p, 1.0f, 0, nullptr, id, idHigh);
}

int CXBCtrlHorizontalValueBar::CreateEx(const tagXBCtrlHorizontalValueBarParamEx* p, int id, int idHigh) {
  // The null test is needed here because the record is read before Build gets to check it.
  return p ? Build(p, p->fineScale, p->reserved, nullptr, id, idHigh) : 0;
}

int CXBCtrlHorizontalValueBar::CreateEx2(const tagXBCtrlHorizontalValueBarParamEx2* p, int id, int idHigh) {
  return p ? Build(p, p->fineScale, p->reserved, p, id, idHigh) : 0;
}

// Shared by the three ways to create the control; ex2 is null for the two simpler ones, which then
// get default settings. The checks come before the first member is written, so a record refused by
// them leaves the control unchanged.
int CXBCtrlHorizontalValueBar::Build(const tagXBCtrlHorizontalValueBarParam* p, float fineScale,
                                     int reserved, const tagXBCtrlHorizontalValueBarParamEx2* ex2,
                                     int id, int idHigh) {
  if (!p || !p->background || !p->bar) return 0;
  // Zero means the size of the bar picture.
  const int barWidth = p->barWidth ? p->barWidth : p->bar->GetWidth();
  const int barHeight = p->barHeight ? p->barHeight : p->bar->GetHeight();
  // Every click and drag divides by the bar width and the scales; a range
  // whose maximum lies below its minimum has no value to clamp to.
  if (barWidth < 1 || barHeight < 1 || p->pixelScale == 0.0f || p->displayScale == 0.0f ||
      p->maximum < p->minimum)
    return 0;
  // The extended form takes a missing size from its own back picture. Without that picture a size
  // left at zero stays zero.
  CHfcBmp* sizeFrom = ex2 ? ex2->back : p->background;
  int width = p->width;
  int height = p->height;
  if (width == 0) width = sizeFrom ? sizeFrom->GetWidth() : 0;
  if (height == 0) height = sizeFrom ? sizeFrom->GetHeight() : 0;

  m_iBackgroundX = p->backgroundX;
  m_iBackgroundY = p->backgroundY;
  m_pBackground = p->background;
  m_iBarX = p->barX;
  m_iBarY = p->barY;
  m_iBarWidth = barWidth;
  m_iBarHeight = barHeight;
  m_pBar = p->bar;
  m_iDispX = p->dispX;
  m_iDispY = p->dispY;
  m_iChars = p->chars;
  m_iSignFlag = p->signFlag;
  m_pFont = p->font;
  m_iCellWidth = p->cellWidth ? p->cellWidth : (p->font ? p->font->GetWidth() : 0);
  // The font picture is 128 cells tall, so a picture 1536 pixels high gives cells of 12.
  m_iCellHeight = p->cellHeight ? p->cellHeight : (p->font ? p->font->GetHeight() / 128 : 0);
  m_iDispWidth = p->dispWidth ? p->dispWidth : m_iChars * m_iCellWidth;
  m_iDispHeight = p->dispHeight ? p->dispHeight : m_iCellHeight;
  SetMinIntValue(p->minimum, false);
  SetMaxIntValue(p->maximum, false);
  m_iOrigin = p->origin;
  m_fDisplayScale = p->displayScale;
  m_fPixelScale = p->pixelScale;
  m_fFineScale = fineScale;
  m_iReserved = reserved;
  m_iProportional = ex2 ? ex2->proportional : 0;
  m_pFontInfo = ex2 ? ex2->fontInfo : nullptr;
  // This writes into the caller's font record and keeps the pointer for drawing, so the record
  // must outlive its use by the control.
  if (m_pFontInfo) m_pFontInfo->bmp = p->font;
  m_uTextColor = ex2 ? ex2->textColor : 0;
  m_bShowDisplay = ex2 ? ex2->showDisplay != 0 : true;
  m_bRandomAtMinimum = ex2 ? ex2->randomAtMinimum != 0 : false;
  m_pBack = ex2 ? ex2->back : nullptr;

  m_iDragMode = 0;
  m_fAccum = 0.0f;
  m_bEditing = false;
  m_pEngine->SetDrawParameters(m_pFont, 0x2B0000FFu, 0xFF000000u, m_iCellWidth, m_iCellHeight, 0);
  // Asking for proportional text without a font record falls back to fixed cells.
  const bool proportional = m_iProportional != 0 && m_pFontInfo;
  m_pEngine->SetProportional(proportional);
  if (proportional) {
    m_pEngine->SetProportionalFont(m_pFontInfo);
    m_pEngine->SetTextColor(m_uTextColor);
  }
  // A refusal's words go in a note beside the bar, which has room for them.
  m_pEngine->SetRefusalShownBeside(proportional);
  if (!CHfcControl::Create(p->x, p->y, width, height, id)) return 0;
  SetGroupId(idHigh);
  m_bDirty = true;
  m_bEnabled = true;
  return 1;
}

void CXBCtrlHorizontalValueBar::Destroy() {
  m_iDragMode = 0;
  m_bEditing = false;
  m_bEnabled = false;
  CHfcControl::Destroy();
  m_bDirty = false;
}

// --- Values ----------------------------------------------------------------

void CXBCtrlHorizontalValueBar::SetIntValue(int value, bool redraw) {
  // Clamped before the comparison, so a value beyond the end the bar already shows causes no
  // redraw. Nothing is reported from here, so a listener may call this from within a report
  // without starting a loop.
  value = ClipIntValueRange(value);
  if (value == m_iValue) return;
  m_iValue = value;
  if (redraw) m_bDirty = true;
}

void CXBCtrlHorizontalValueBar::SetPtrValue(void* text, bool redraw) {
  if (!text) return;
  m_text = static_cast<const char*>(text);
  if (redraw) m_bDirty = true;
}

void CXBCtrlHorizontalValueBar::Report(int value) {
  if (m_pListener) m_pListener->OnHfcCtrlIntValueChanged(this, value);
}

// Gives a factor that shrinks as the time since the last call grows: 1 up to 100 ms, then 50
// divided by the gap. A gap of 200 ms gives 0.25, and from 1600 ms on it stays at 0.03125.
float CXBCtrlHorizontalValueBar::GetDeltaRatio() {
  const uint32_t now = HfcGetSystemTimeMs();
  float ratio = 1.0f;
  // Testing the order first keeps the unsigned subtraction from wrapping when the clock reads
  // lower than before.
  if (now > m_uLastDeltaTime && now - m_uLastDeltaTime >= 101)
    ratio = 50.0f / std::min(static_cast<float>(now - m_uLastDeltaTime), 1600.0f);
  m_uLastDeltaTime = now;
  return ratio;
}

// --- Areas -----------------------------------------------------------------

bool CXBCtrlHorizontalValueBar::IsBarArea(int x, int y) const {
  // The area reaches a little above and below the bar to make it easier to hit. Horizontally it
  // must stop before barX + barWidth: the click formula would turn that column into maximum + 1.
  return x >= m_iBarX && x < m_iBarX + m_iBarWidth && y >= m_iBarY - 2 &&
         y < m_iBarY + m_iBarHeight + 4;
}

bool CXBCtrlHorizontalValueBar::IsDisplayArea(int x, int y) const {
  return x >= m_iDispX && x < m_iDispX + m_iChars * m_iCellWidth && y >= m_iDispY &&
         y < m_iDispY + m_iCellHeight;
}

// Without focus on click, pressing one part also drops a focus held by the other.
void CXBCtrlHorizontalValueBar::TakeFocus(int id) {
  if (m_iFocusIndex == id) return;
  if (m_bFocusOnClick)
    SetFocus(id);
  else
    ReleaseFocus();
}

// --- Mouse -----------------------------------------------------------------

bool CXBCtrlHorizontalValueBar::OnHfcMouseLButtonDown(CHfcMouse* m, int x, int y, int mods) {
  m_uButtonDownTime = HfcGetSystemTimeMs();
  m_uLastRatioTime = m_uButtonDownTime;
  // The listener hears of the press first and can claim it by returning true; then neither a drag
  // nor a focus change starts here.
  if (m_pListener && m_pListener->OnHfcCtrlMouseLButtonDown(this, x, y, mods)) return true;
  if (IsBarArea(x, y)) return OnMouseLButtonDownOnTheBar(m, x, y, mods);
  if (IsDisplayArea(x, y)) return OnMouseLButtonDownOnTheDisp(m, x, y, mods);
  return false;
}

bool CXBCtrlHorizontalValueBar::OnMouseLButtonDownOnTheBar(CHfcMouse*, int x, int y, int) {
  m_iDragMode = 1;
  // Must come before TakeFocus, because leaving an edit ends with SetFocus(-1) and would drop the
  // focus just taken.
  LeaveEdit();
  TakeFocus(kFocusBar);
  SetMouseCapture();
  BeginEditGesture();
  // Counts the values in the range, in 64 bits so that neither the extra 1 nor the product below
  // overflows. For 0 to 127 on a bar 100 wide, a click at offset 50 gives 128 * 50 / 100 = 64.
  const int64_t span = static_cast<int64_t>(GetMaxIntValue()) + 1 - GetMinIntValue();
  const int value = static_cast<int>(GetMinIntValue() + span * (x - m_iBarX) / m_iBarWidth);
  if (value != GetIntValue()) Report(value);
  m_iLastX = x;
  m_iLastY = y;
  // Remembered even if nothing was reported, so the first move does not report the same value
  // again.
  m_iLastReported = value;
  // Starts the drag in the middle of the value's step: 64 is stored as 64.5 steps, so a tiny move
  // either way does not change it.
  m_fAccum = static_cast<float>(value) * m_fPixelScale + 0.5f * m_fPixelScale;
  return true;
}

bool CXBCtrlHorizontalValueBar::OnMouseLButtonDownOnTheDisp(CHfcMouse* m, int x, int y, int mods) {
  m_iDragMode = 2;
  TakeFocus(kFocusDisplay);
  SetMouseCapture();
  // A press during an edit places the cursor or selection, so it goes to the engine in display
  // coordinates and opens no value gesture.
  if (m_bEditing) {
    m_pEngine->MouseLButtonDown(m, x - m_iDispX, y - m_iDispY, mods);
    return true;
  }
  m_iLastX = x;
  m_iLastY = y;
  m_iLastReported = GetIntValue();
  // Display drags need m_fDisplayScale pixels for each value. With a scale of 4, value 10 starts
  // at 40.5 pixel units; four pixels up make 44.5, and 44.5 / 4 truncates to 11, provided the
  // speed factor is 1.
  m_fAccum = (static_cast<float>(GetIntValue()) * m_fDisplayScale + 0.5f) * m_fPixelScale;
  BeginEditGesture();
  return true;
}

bool CXBCtrlHorizontalValueBar::OnHfcMouseMove(CHfcMouse* m, int x, int y, int mods) {
  bool handled = false;
  // The listener also hears of moves without a pressed button, but only over the bar or the
  // display. The drag below runs only while this control holds the capture.
  if (m_pListener && (IsBarArea(x, y) || IsDisplayArea(x, y))) {
    m_pListener->OnHfcCtrlMouseMove(this, x, y, mods);
    handled = true;
  }
  if (!HoldsMouseCapture()) return handled;
  if (m_iDragMode == 1) return OnMouseMoveOnTheBar(m, x, y, mods);
  if (m_iDragMode == 2) return OnMouseMoveOnTheDisp(m, x, y, mods);
  return handled;
}

bool CXBCtrlHorizontalValueBar::OnMouseMoveOnTheBar(CHfcMouse*, int x, int y, int mods) {
  if (x == m_iLastX) return true;
  const int d = x - m_iLastX;
  // With Shift each pixel adds a flat 1 to the accumulator. Otherwise a pixel is worth its share
  // of the range: 10 pixels on a bar of 100 for 0 to 127 move 12.8 values, before the speed
  // factor.
  if (mods & kHfcModShift) {
    m_fAccum += static_cast<float>(d);
  } else {
    const float span = static_cast<float>(GetMaxIntValue() + 1 - GetMinIntValue());
    m_fAccum += static_cast<float>(d) * m_fPixelScale * span / static_cast<float>(m_iBarWidth) *
                GetMouseDeltaRatio();
  }
  // Only the result is clamped, not the accumulator. After a drag past the end, the pointer has to
  // come back by the same amount before the value moves again.
  const int value = ClipIntValueRange(static_cast<int>(std::trunc(m_fAccum / m_fPixelScale)));
  // Compared with the last report rather than the stored value, since the listener may not have
  // applied that report.
  if (value != m_iLastReported) Report(value);
  m_iLastX = x;
  m_iLastY = y;
  m_iLastReported = value;
  return true;
}

bool CXBCtrlHorizontalValueBar::OnMouseMoveOnTheDisp(CHfcMouse* m, int x, int y, int mods) {
  if (m_bEditing) {
    m_pEngine->MouseMove(m, x - m_iDispX, y - m_iDispY, mods);
    return true;
  }
  if (y == m_iLastY) return true;
  // Screen y grows downwards, so the difference is reversed to make an upward drag raise the
  // value.
  const int d = m_iLastY - y;
  if (mods & kHfcModShift)
    m_fAccum += static_cast<float>(d) * m_fFineScale;
  else
    m_fAccum += static_cast<float>(d) * m_fPixelScale * GetMouseDeltaRatio();
  const int value =
      ClipIntValueRange(static_cast<int>(std::trunc(m_fAccum / (m_fDisplayScale * m_fPixelScale))));
  if (value != m_iLastReported) Report(value);
  m_iLastX = x;
  m_iLastY = y;
  m_iLastReported = value;
  return true;
}

bool CXBCtrlHorizontalValueBar::OnHfcMouseLButtonDoubleClick(CHfcMouse* m, int x, int y, int mods) {
  m_uLastRatioTime = HfcGetSystemTimeMs();
  if (IsBarArea(x, y)) return OnMouseLButtonDoubleClickOnTheBar(m, x, y, mods);
  if (IsDisplayArea(x, y)) return OnMouseLButtonDoubleClickOnTheDisp(m, x, y, mods);
  return false;
}

bool CXBCtrlHorizontalValueBar::OnMouseLButtonDoubleClickOnTheBar(CHfcMouse* m, int x, int y, int mods) {
  // The second press of a quick pair acts like a first one, so fast clicking on the bar keeps
  // setting values.
  return OnMouseLButtonDownOnTheBar(m, x, y, mods);
}

bool CXBCtrlHorizontalValueBar::OnMouseLButtonDoubleClickOnTheDisp(CHfcMouse*, int x, int y, int mods) {
  if (m_pListener) m_pListener->OnHfcCtrlMouseLButtonDoubleClick(this, x, y, mods);
  // The listener is told in either case, but only an editable control opens the display's text for
  // typing.
  if (m_bEditable) {
    if (m_iFocusIndex != kFocusDisplay) SetFocus(kFocusDisplay);
    EnterEdit(m_text.c_str());
  }
  return true;
}

bool CXBCtrlHorizontalValueBar::OnHfcMouseLButtonUp(CHfcMouse*, int x, int y, int mods) {
  // A listener that claims the release leaves the capture as it is. The drag itself is closed in
  // OnHfcMouseLostCapture, not here.
  if (m_pListener && m_pListener->OnHfcCtrlMouseLButtonUp(this, x, y, mods)) return true;
  if (HoldsMouseCapture()) ReleaseMouseCapture();
  return true;
}

bool CXBCtrlHorizontalValueBar::OnHfcMouseRButtonDown(CHfcMouse*, int x, int y, int mods) {
  if (m_pListener) m_pListener->OnHfcCtrlMouseRButtonDown(this, x, y, mods);
  return true;
}

// The common end of both kinds of drag: it clears the mode and closes the gesture the press
// opened.
void CXBCtrlHorizontalValueBar::OnHfcMouseLostCapture(CHfcMouse* m) {
  if (m_pListener) m_pListener->OnHfcCtrlMouseLostCapture(this);
  if (m_bEditing) m_pEngine->MouseLostCapture(m);
  m_iDragMode = 0;
  EndEditGesture();
}

// --- Editing and keys --------------------------------------------------------

bool CXBCtrlHorizontalValueBar::EnterEdit(const char* text) {
  // A second call is refused, so text being typed is not replaced.
  if (m_bEditing) return false;
  m_bEditing = true;
  // A null text keeps what the engine already holds.
  if (text) m_pEngine->SetText(text);
  m_pEngine->SetCursorPosition(m_pEngine->GetLength());
  m_pEngine->SetSelection(0, m_pEngine->GetLength());
  m_pEngine->SetTextColor(0xFF000000u);
  m_bDirty = true;
  return true;
}

// Ends the edit without reporting, so Escape and a lost focus discard what was typed.
void CXBCtrlHorizontalValueBar::LeaveEdit() {
  if (!m_bEditing) return;
  // Cleared before SetFocus, because losing the focus calls this method again through
  // OnKeyLostFocus; the test above then stops the second pass.
  m_bEditing = false;
  NoteRefusal(m_pEngine, false);
  SetFocus(-1);
  m_bDirty = true;
}

void CXBCtrlHorizontalValueBar::OnHfcEditTextEngineNeedRedrawn(CHfcEditTextEngine*) { m_bDirty = true; }

void CXBCtrlHorizontalValueBar::OnHfcEditTextEngineReturn(CHfcEditTextEngine*) {
  // The typed text must be handed over here, as LeaveEdit does not do it.
  ReportTypedText(const_cast<char*>(m_pEngine->GetText()));
  LeaveEdit();
}

void CXBCtrlHorizontalValueBar::OnHfcEditTextEngineEsc(CHfcEditTextEngine*) { LeaveEdit(); }

void CXBCtrlHorizontalValueBar::OnKeyLostFocus() { LeaveEdit(); }

// Keys are ignored during a drag. In an edit they go to the engine and the answer is still false;
// otherwise the arrows step the value by one.
bool CXBCtrlHorizontalValueBar::OnKeyDown(int chr, int, int mods) {
  if (HoldsMouseCapture()) return false;
  if (m_bEditing) {
    if (CHfcEditTextEngine::TakesKeyDown(chr)) m_pEngine->KeyDown(chr, mods);
    return false;
  }
  int value = GetIntValue();
  switch (chr) {
    case CHfcEditTextEngine::kKeyLeft:
    case CHfcEditTextEngine::kKeyDown: --value; break;
    case CHfcEditTextEngine::kKeyRight:
    case CHfcEditTextEngine::kKeyUp: ++value; break;
    default: return false;
  }
  value = ClipIntValueRange(value);
  // At an end of the range the clamped value equals the current one, so nothing is reported, yet
  // the key still counts as handled.
  if (value != GetIntValue()) Report(value);
  return true;
}

bool CXBCtrlHorizontalValueBar::OnKeyRepeat(int chr, int key, int mods) { return OnKeyDown(chr, key, mods); }

bool CXBCtrlHorizontalValueBar::OnKeyChar(int chr) {
  if (!m_bEditing) return false;
  m_pEngine->Input(chr);
  return true;
}

void CXBCtrlHorizontalValueBar::OnIdle(int elapsed) {
  if (m_bEditing) m_pEngine->Idle(elapsed);
  NoteRefusal(m_pEngine, m_bEditing);
  CHfcControl::OnIdle(elapsed);
}

void CXBCtrlHorizontalValueBar::OnHfcEditTextEngineInputRefused(CHfcEditTextEngine*, int) {
  NoteRefusal(m_pEngine, m_bEditing);
}

// --- Drawing ---------------------------------------------------------------

void CXBCtrlHorizontalValueBar::FilledColumns(int value, int* start, int* count) {
  // Works in 64 bits, since a wide range times the bar width can exceed an int. The value must lie
  // within the range: then v > o also means hi > o, and the divisions below are by positive
  // numbers.
  const int64_t lo = GetMinIntValue();
  const int64_t hi = GetMaxIntValue();
  const int64_t o = m_iOrigin;
  const int64_t v = value;
  const int64_t w = m_iBarWidth;
  // The column of the origin. For 0 to 100 with origin 50 and 101 columns it is column 50.
  const int64_t p = hi == lo ? 0 : (o - lo) * w / (hi - lo);
  // With the origin at or below the minimum the bar fills from its left edge, and the minimum
  // itself may show nothing. Otherwise the origin's own column is part of the fill.
  const bool atOrBelow = lo >= o || hi == lo;
  int64_t first = p;
  int64_t n = 0;
  if (v == o) {
    n = atOrBelow ? 0 : 1;
  } else if (v > o) {
    // Rounding up gives any value above the origin at least one column. In the example of column
    // 50, value 100 gives 50 + 1 columns, 50 to 100.
    n = atOrBelow ? CeilDiv((w - p) * (v - o), hi - o) : CeilDiv((w - p - 1) * (v - o), hi - o) + 1;
  } else {
    // Below the origin the fill grows to the left and ends on the origin's column: value 25 gives
    // k = 25, so columns 25 to 50.
    const int64_t k = o - lo > 0 ? CeilDiv((o - v) * p, o - lo) : 0;
    first = p - k;
    n = k + 1;
  }
  // Whatever the origin, the fill stays on the bar.
  const int64_t from = std::clamp<int64_t>(first, 0, w);
  const int64_t to = std::clamp<int64_t>(first + n, 0, w);
  *start = static_cast<int>(from);
  *count = static_cast<int>(to - from);
}

void CXBCtrlHorizontalValueBar::DrawBar(CHfcDrawContext* dc) {
  const int left = m_rcFrame.left;
  const int top = m_rcFrame.top;
  const int barLeft = left + m_iBarX;
  const int barTop = top + m_iBarY + 1;
  // The bar never draws below the control (a bar as tall as its back
  // would).
  const int barHeight = std::min(m_iBarHeight, m_rcFrame.bottom - barTop);
  const bool enabled = m_bEnabled;
  // Skips empty areas and missing pictures, so the calls below need no checks of their own, and
  // fades the picture while the control is disabled.
  auto copy = [&](int x, int y, int w, int h, CHfcBmp* bmp, int sx, int sy) {
    if (w <= 0 || h <= 0 || !bmp) return;
    if (enabled)
      dc->CopyBmp(x, y, w, h, bmp, sx, sy);
    else
      dc->CopyBmpAlpha(x, y, w, h, bmp, m_fDisabledAlpha, sx, sy);
  };
  copy(left, top, GetWidth(), GetHeight(), m_pBack, 0, 0);
  // At the minimum this picture takes the place of the fill. If it cannot be loaded the bar stays
  // empty.
  if (m_bRandomAtMinimum && GetIntValue() == GetMinIntValue()) {
    CHfcBmp* random = ResourceManager::GetInstance()
                          ? ResourceManager::GetInstance()->LoadImage("HorizontalValueBar_RND")
                          : nullptr;
    copy(barLeft, barTop, m_iBarWidth, barHeight, random, 0, 0);
    return;
  }
  int start = 0;
  int count = 0;
  FilledColumns(GetIntValue(), &start, &count);
  // The source column equals the offset on the bar, so a changing value uncovers the picture
  // rather than sliding it.
  copy(barLeft + start, barTop, count, barHeight, m_pBar, start, 0);
}

void CXBCtrlHorizontalValueBar::DrawDisp(CHfcDrawContext* dc) {
  const int x = m_rcFrame.left + m_iDispX;
  const int y = m_rcFrame.top + m_iDispY;
  if (m_bEditing) {
    m_pEngine->Draw(dc, x, y, m_rcFrame.right - x, m_iCellHeight);
    return;
  }
  const std::string shown = m_text.substr(0, kMaxShownChars);
  if (m_iProportional && m_pFontInfo) {
    uint32_t colour = m_uTextColor;
    if (!m_bEnabled) {
      // Scales only the top byte, the colour's alpha: with a factor of 0.5, 255 becomes 127. The
      // colour bits stay as they are.
      const auto alpha = static_cast<uint32_t>(std::trunc(static_cast<float>(colour >> 24) * m_fDisabledAlpha));
      colour = (colour & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255u) << 24);
    }
    // The display's characters, but never over the bar's right edge.
    const int room = std::min(m_iChars * m_iCellWidth, m_rcFrame.right - 1 - x);
    dc->DrawBmpTextInBox(x, y, shown.c_str(), room, m_pFontInfo, colour);
  } else {
    dc->DrawBmpText(x, y, shown.c_str(), static_cast<unsigned long>(m_iChars), m_pFont, m_iCellWidth,
                    m_iCellHeight);
  }
}

void CXBCtrlHorizontalValueBar::Draw(CHfcDrawContext* dc) {
  if (!dc || !m_bVisible) return;
  if (m_pBackground) {
    const int w = m_pBack ? m_pBack->GetWidth() : GetWidth();
    const int h = m_pBack ? m_pBack->GetHeight() : GetHeight();
    dc->CopyBmp(m_rcFrame.left, m_rcFrame.top, w, h, m_pBackground, m_iBackgroundX, m_iBackgroundY);
  }
  // Later steps paint over earlier ones, so the bar must follow the background, and the focus
  // marks come last.
  DrawBar(dc);
  if (m_pFont && m_bShowDisplay) DrawDisp(dc);
  if (IsFocused()) DrawFocus(dc);
}

void CXBCtrlHorizontalValueBar::DrawFocus(CHfcDrawContext* dc) {
  // A focus colour of zero turns the marks off.
  if (!dc || !m_bCreated || !m_bVisible || m_uFocusColor == 0) return;
  int l, t, r, b;
  if (m_iFocusIndex == kFocusDisplay) {
    l = m_rcFrame.left + m_iDispX - m_iDispMarginLeft;
    t = m_rcFrame.top + m_iDispY - m_iDispMarginTop;
    // The right edge is measured from the already shifted left edge, so the right margin has to
    // include the left one: 2 and 4 leave 2 pixels on each side. The bottom margin works the same
    // way.
    r = l + m_iChars * m_iCellWidth + m_iDispMarginRight;
    b = t + m_iCellHeight + m_iDispMarginBottom;
  } else if (m_iFocusIndex == kFocusBar) {
    l = m_rcFrame.left + m_iBarX - m_iBarMarginLeft;
    t = m_rcFrame.top + m_iBarY - m_iBarMarginTop;
    r = l + m_iBarWidth + m_iBarMarginRight;
    b = t + m_iBarHeight + m_iBarMarginBottom;
  } else {
    return;
  }
  const int n = m_iCornerLength;
  const uint32_t pen = dc->GetPenColor();
  dc->SetPenWidth(1.0f);
  dc->SetPenColor(m_uFocusColor);
  // Two short strokes for each corner, each starting at the corner and running inwards by n.
  const int strokes[8][4] = {{l, t, l + n, t}, {l, t, l, t + n}, {r, t, r - n, t}, {r, t, r, t + n},
                             {l, b, l + n, b}, {l, b, l, b - n}, {r, b, r - n, b}, {r, b, r, b - n}};
  for (const auto& s : strokes) {
    dc->MoveTo(s[0], s[1]);
    dc->LineTo(s[2], s[3]);
  }
  dc->SetPenColor(pen);
}
