// libFuzzer target: arbitrary band records and graph edits on channel EQs.
// Each 12-byte step is: element index, an 8-byte band record, an edit
// selector and a pointer position. A NaN or infinity in any curve traps.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "model/DataDefine.h"
#include "model/KTVEQ.h"

namespace {

constexpr size_t kStep = 12;

void CheckFinite(const CKTVEQ& eq) {
  for (int i = 0; i < eq.GetSize(); ++i)
    for (double v : eq.GetAt(i)->GetResponse())
      if (!std::isfinite(v)) __builtin_trap();
  for (const PointF& p : eq.GetCurvePointsF())
    if (!std::isfinite(p.Y)) __builtin_trap();
}

void Edit(CKTVEQ& eq, CFilter& f, uint8_t op, int x, int y) {
  // The low three bits choose the edit; the higher bits give the shelf type or slope, and in case
  // 6 bit 7 sets flat and bit 6 bypass.
  switch (op % 8) {
    case 0:
      f.BeginDrag(f.GetCenterHandle().CenterPoint());
      f.DragPoint(CPoint(x, y));
      break;
    case 1:
      f.SetDragging(CFilter::HANDLE_LOW_EDGE, TRUE);
      f.DragBandwidth(x);
      break;
    // The parity of x picks the first or the last band's frequency.
    case 2: f.DragCutFreq(CPoint(x, y), eq.GetAt(x & 1 ? 0 : eq.GetSize() - 1)->GetFreq()); break;
    case 3: f.SetPeqShelfType(op >> 3); break;
    case 4: f.SetTypeAndSlope(op >> 3); break;
    case 5: f.GlideDevFreq(0); break;
    case 6:
      f.SetFlat(op >> 7);
      f.SetBypass((op >> 6) & 1);
      break;
    default:
      f.GetInfoText();
      // The graph size is masked to 0–2047 by 0–1023 and can be zero.
      f.SetGraphSize(CRect(0, 0, x & 0x7FF, y & 0x3FF));
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Bit 0 of the first byte sets the online-edit flag and bits 1 and 2 pick the band layout.
  g_bOnlineEdit = data[0] & 1;
  CKTVEQ eq;
  switch ((data[0] >> 1) % 4) {
    case 0: eq.BuildMusicBands(30, 32, 20000); break;
    case 1: eq.BuildMicBands(8, 10, 20000); break;
    case 2: eq.BuildEffectBands(2, 8, 20000); break;
    default: eq.BuildOutBands(30, 32, 11, 20, 20000); break;
  }
  eq.SetGraphSize(CRect(40, 10, 640, 250));
  // Bytes short of a full step are ignored: with 30 bytes, steps start at 1 and 13, and bytes 25
  // to 29 go unused.
  for (size_t pos = 1; pos + kStep <= size; pos += kStep) {
    const uint8_t* s = data + pos;
    int index = s[0] % eq.GetSize();
    eq.SetBandRecord(BandRecord::FromBytes(s + 1), index);
    // Signed bytes scaled: x lies in -1024..1016 and y in -512..508.
    int x = static_cast<int8_t>(s[10]) * 8;
    int y = static_cast<int8_t>(s[11]) * 4;
    Edit(eq, *eq.GetAt(index), s[9], x, y);
    eq.RecalcCurve();
    CheckFinite(eq);
  }
  // The global flag goes back to 0 after each input.
  g_bOnlineEdit = 0;
  return 0;
}
