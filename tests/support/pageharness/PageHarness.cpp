/*
 * Stands up a headless editor window over a model and a simulated synthesizer on a virtual MIDI
 * bus, plays input into it and reads its picture back. The constructor builds from the bus upward
 * and the destructor takes down from the window, so what is used outlives its user. Input methods
 * inject an event and then run the main loop's pending work, but do not tick the editor; that is
 * left to Idle. Pictures are redrawn, run through the loop and then read pixel by pixel.
 */
#include "tests/support/pageharness/PageHarness.h"

#include <sys/stat.h>

#include <vector>

#include "editor/controls/FontManager.h"
#include "editor/controls/ResourceManager.h"
#include "editor/shell/CTabPageLayer.h"
#include "editor/shell/XELayerBase.h"
#include "hfc/CHfcBmp.h"
#include "hfc/CHfcControl.h"
#include "hfc/CHfcOffscreenContext.h"
#include "hfc/CHfcVstEditor.h"
#include "hfc/CHfcWindowLayer.h"
#include "model/ChunkGlobal.h"
#include "os/Alert.h"
#include "os/midi/System.h"
#include "os/window/HeadlessWindow.h"
#include "platform/HfcTime.h"
#include "tests/support/PngTestFile.h"

#ifndef VESK_PAGES_RENDER_DIR
#define VESK_PAGES_RENDER_DIR "."
#endif

namespace vesk::test {

// The editor window: its idle is driven by the harness alone, so a test
// knows exactly how many ticks have run.
class PageHarness::Editor : public CHfcVstEditor {
 public:
  Editor() : CHfcVstEditor(nullptr) {
    m_rcEditor = {0, 0, kWidth, kHeight};
    // The editor window takes the size of the panel's picture.
    if (ResourceManager* images = ResourceManager::GetInstance())
      if (CHfcBmp* base = images->LoadImage("Background_Base")) m_rcEditor = {0, 0, base->GetWidth(), base->GetHeight()};
    m_bUseIdleTimer = false;
  }
  // Closed here, while the overrides of this class are still in place; virtual calls made from the
  // base destructor would no longer reach them.
  ~Editor() override {
    if (isOpen()) close();
  }
  bool OnCreate() override {
    last_ = HfcGetSystemTimeMs();
    return true;
  }
  void OnIdle() override {
    const uint32_t now = HfcGetSystemTimeMs();
    // The subtraction is unsigned 32-bit, so it survives the clock wrapping: now 5 and last_
    // 0xFFFFFFFB give 10.
    const unsigned long elapsed = now - last_;
    last_ = now;
    std::vector<XELayerBase*> layers;
    for (int i = 0; i < GetLayerCount(); ++i)
      if (auto* layer = dynamic_cast<XELayerBase*>(GetLayerByIndex(i)))
        if (layer->IsVisible()) layers.push_back(layer);
    // A tick may close layers (the About box goes at once): as the editor
    // does, only those still in the window are idled.
    for (XELayerBase* layer : layers)
      if (GetLayerIndex(layer) >= 0) layer->Idle(elapsed);
  }
  os::HeadlessWindow* headless() { return static_cast<os::HeadlessWindow*>(GetPlatformWindow()); }

 private:
  uint32_t last_ = 0;
};

PageHarness::PageHarness() : PageHarness(Options{}) {}

std::unique_ptr<SimSynthDevice> PageHarness::MakeDevice(uint32_t seed) {
  SimSynthSettings settings;
  settings.channel = 2;
  auto device = std::make_unique<SimSynthDevice>(bus_, settings, "Vesk", "Vesk");
  device->With([seed](SimSynth& s) {
    s.FillPattern(seed);
    s.ShapeAsInstrument();
    // Written after the pattern, which would otherwise decide this byte, so that the memory names
    // the channel the device was set up with.
    s.Memory()[Oskend::CHUNK_GLOBAL::kMIDIChannel] = s.Settings().channel;
  });
  return device;
}

SimSynthDevice& PageHarness::PlugInAnother(uint32_t seed) {
  if (device_) {
    // The old device leaves its ports before MakeDevice takes the same names. Moving the pointer
    // does not move the object, so references from an earlier device() hold until the harness
    // goes.
    device_->Unplug();
    unplugged_.push_back(std::move(device_));
  }
  device_ = MakeDevice(seed);
  return *device_;
}

PageHarness::PageHarness(Options options) {
  os::midi::System::Install(&bus_);
  os::HeadlessAlert::Reset();
  // FontManager is not tried when ResourceManager fails, and the destructor shuts the two down
  // only if both came up.
  managers_ = ResourceManager::Initialize() && FontManager::Initialize();
  model_ = std::make_unique<Oskend::CRemoteSynthImpl>(nullptr);
  if (options.connect) {
    // The device is on the bus before the model connects, so there is something to answer it.
    device_ = MakeDevice(11);
    model_->Connect(false, true);
    env_.loop().RunPending();
    if (options.programMode) {
      model_->PutMode(eMode_ProgEdit);
      env_.loop().RunFor(500);
    }
  }
  // Comes after the managers, as the Editor constructor asks ResourceManager for the panel picture
  // to size itself.
  editor_ = std::make_unique<Editor>();
  editor_->open(nullptr);
  env_.loop().RunPending();
}

PageHarness::~PageHarness() {
  editor_.reset();
  model_.reset();
  device_.reset();
  unplugged_.clear();
  // Work queued during the teardown runs here, while the bus is still installed and the managers
  // are still up.
  env_.loop().RunPending();
  os::midi::System::Install(nullptr);
  os::HeadlessAlert::Reset();
  if (managers_) {
    FontManager::Uninitialize();
    ResourceManager::Uninitialize();
  }
}

Oskend::IRemoteSynth* PageHarness::synth() { return model_.get(); }
CHfcVstEditor& PageHarness::window() { return *editor_; }

bool PageHarness::AddPage(CTabPageLayer& page) {
  CTabPageLayerCreateParam p;
  p.background = page.GetBackgroundBmp();
  // Without a background picture the page is kWidth x kHeight, 856 x 600.
  if (!p.background) {
    p.width = kWidth;
    p.height = kHeight;
  }
  if (!page.Create(p, editor_.get())) return false;
  page.Show(false);
  page.RequestRedraw();
  // This is a full tick, so a page has already been idled once when AddPage returns true.
  Idle();
  return true;
}

void PageHarness::DestroyPage(CTabPageLayer& page) {
  // The layer leaves the window before it is destroyed; a page that has already left is only
  // destroyed.
  if (editor_->GetLayerIndex(&page) >= 0) editor_->RemoveLayer(&page, false);
  page.Destroy();
}

// However large ms is, the layers get one tick: after RunFor(300), Idle(200) hands them a single
// elapsed of 500, counting all time since the last tick.
void PageHarness::Idle(uint64_t ms) {
  if (ms) env_.loop().RunFor(ms);
  env_.loop().RunPending();
  editor_->OnIdle();
}

void PageHarness::RunFor(uint64_t ms) { env_.loop().RunFor(ms); }

namespace {
os::MouseEvent MouseAt(os::MouseEvent::Kind kind, int x, int y, int clicks) {
  os::MouseEvent e;
  e.kind = kind;
  e.button = kind == os::MouseEvent::Kind::kDrag || kind == os::MouseEvent::Kind::kMove
                 ? os::MouseButton::kNone
                 : os::MouseButton::kLeft;
  e.clickCount = clicks;
  e.x = x;
  e.y = y;
  return e;
}
}  // namespace

void PageHarness::Press(int x, int y) {
  editor_->headless()->InjectMouse(MouseAt(os::MouseEvent::Kind::kDown, x, y, 1));
  env_.loop().RunPending();
}
void PageHarness::Release(int x, int y) {
  editor_->headless()->InjectMouse(MouseAt(os::MouseEvent::Kind::kUp, x, y, 1));
  env_.loop().RunPending();
}
void PageHarness::Click(int x, int y) {
  Press(x, y);
  Release(x, y);
}
std::pair<int, int> PageHarness::MiddleOf(const CHfcWindowLayer& layer, const CHfcControl& control) {
  const tagHfcRect& f = control.GetFrame();
  // The frame is relative to the layer, so the layer's origin is added: a layer at left 100 with a
  // frame from 20 to 51 gives 100 + 35 = 135.
  return {layer.GetRect().left + (f.left + f.right) / 2, layer.GetRect().top + (f.top + f.bottom) / 2};
}
void PageHarness::ClickOn(const CHfcWindowLayer& layer, const CHfcControl& control) {
  const auto [x, y] = MiddleOf(layer, control);
  Click(x, y);
}
// The window sees down, up, down, up, and only the second down carries a click count of 2.
void PageHarness::DoubleClick(int x, int y) {
  Click(x, y);
  editor_->headless()->InjectMouse(MouseAt(os::MouseEvent::Kind::kDown, x, y, 2));
  env_.loop().RunPending();
  Release(x, y);
}
void PageHarness::Drag(int x, int y) {
  editor_->headless()->InjectMouse(MouseAt(os::MouseEvent::Kind::kDrag, x, y, 1));
  env_.loop().RunPending();
}

void PageHarness::Type(const std::string& text, bool thenReturn) {
  // Taken as unsigned char, since a signed 0xE9 would widen to 0xFFFFFFE9. Each byte is one key
  // down with no key up, so a multi-byte character arrives as several keys.
  for (unsigned char c : text) {
    editor_->headless()->InjectKey(os::KeyEvent::Kind::kDown, c);
    env_.loop().RunPending();
  }
  if (thenReturn) {
    editor_->headless()->InjectKey(os::KeyEvent::Kind::kDown, 0xFF0D);  // Return
    env_.loop().RunPending();
  }
}

void PageHarness::Key(uint32_t keysym) {
  editor_->headless()->InjectKey(os::KeyEvent::Kind::kDown, keysym);
  env_.loop().RunPending();
  editor_->headless()->InjectKey(os::KeyEvent::Kind::kUp, keysym);
  env_.loop().RunPending();
}

uint32_t PageHarness::WindowPixel(int x, int y) {
  // Redrawn first, so the pixel shows the present state; without a picture the result is 0.
  editor_->DrawLayers(true);
  env_.loop().RunPending();
  CHfcOffscreenContext* picture = editor_->GetPicture();
  return picture ? picture->GetBmp()->GetPixel(x, y) : 0;
}

std::string PageHarness::RenderDir() {
  // A directory that already exists is fine. mkdir makes only the last level, so the parent must
  // be there.
  const std::string dir = VESK_PAGES_RENDER_DIR;
  ::mkdir(dir.c_str(), 0755);
  return dir;
}

namespace {
std::string WriteBmp(CHfcBmp* bmp, const std::string& name) {
  if (!bmp) return "";
  const std::string path = PageHarness::RenderDir() + "/" + name + ".png";
  // Pixels lie row by row: at width 856, x 3 of row 2 is entry 1715. Alpha is forced to opaque
  // below, whatever the bitmap holds.
  std::vector<uint32_t> pixels(static_cast<size_t>(bmp->GetWidth()) * bmp->GetHeight());
  for (int y = 0; y < bmp->GetHeight(); ++y)
    for (int x = 0; x < bmp->GetWidth(); ++x)
      pixels[static_cast<size_t>(y) * bmp->GetWidth() + x] = bmp->GetPixel(x, y) | 0xFF000000u;
  return WriteArgbPng(path, pixels.data(), bmp->GetWidth(), bmp->GetHeight()) ? path : "";
}
}  // namespace

std::string PageHarness::RenderWindow(const std::string& name) {
  editor_->DrawLayers(true);
  env_.loop().RunPending();  // the window draws on the expose
  CHfcOffscreenContext* picture = editor_->GetPicture();
  return picture ? WriteBmp(picture->GetBmp(), name) : "";
}

// Takes the layer's offscreen picture as it stands, without a redraw; a layer that has none gives
// "".
std::string PageHarness::RenderLayer(CHfcWindowLayer& layer, const std::string& name) {
  return layer.GetOffscreen() ? WriteBmp(layer.GetOffscreen()->GetBmp(), name) : "";
}

}  // namespace vesk::test
