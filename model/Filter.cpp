/*
 * Holds one EQ or cut filter's parameters and keeps its computed response in step with them. Every
 * setter takes g_csModel, clamps or refuses its input, recomputes the handles and the response
 * (CalcResponse fills m_adResponse from FilterResponse and passes it to m_geometry), and most
 * edits stamp the filter with g_bOnlineEdit. Two frequencies are kept: m_nFreq, the shown one, and
 * m_nDevFreq, the one the device gets. Online, ApplyDevFreqRule and GlideDevFreq move the device
 * frequency toward the shown one by at most a factor of two per step.
 */
#include "model/Filter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/DataDefine.h"
#include "model/FilterResponse.h"
#include "model/IFilterFader.h"
#include "model/LangText.h"
#include "model/Units.h"

namespace {

constexpr double kResetBandwidth = 1.17;

std::string IntText(int v) { return std::to_string(v); }

// Integer quotient of two frequencies; the device frequency is never below
// the lowest band frequency, so a frequency of 0 from a file cannot divide.
int SafeDevFreq(int devFreq) { return devFreq < FREQ_MIN_HZ ? FREQ_MIN_HZ : devFreq; }

}  // namespace

CFilter::CFilter() { m_adResponse.fill(0.0); }

// ---- Values ----------------------------------------------------------------

int CFilter::GetGainCode() const {
  // An off filter reports the 0-dB code whatever gain it holds.
  if (IsOff()) return EQ_GAIN_CODE_ZERO_DB;
  // Example: 3.5 dB gives 235 + 0.5, truncated to 235, the inverse of SetGainCode's code * 0.1 -
  // 20.
  return static_cast<int>((m_dGain + 20.0) * 100.0 / 10.0 + 0.5);
}

int CFilter::GetBwCode() const { return OctavesToBwCode(m_dBandwidth); }

// Nonzero when bypassed or flat.
BOOL CFilter::IsOff() const { return m_bBypass ? m_bBypass : m_bFlat; }

// Copies the value g_bOnlineEdit holds at the moment of the edit.
void CFilter::Stamp() { m_nStamp = g_bOnlineEdit; }

void CFilter::CalcHandles() {
  // Band filters get a band handle, all others a cut handle.
  if (m_bHandleKind == HANDLE_KIND_BAND)
    CalcBandHandle();
  else
    CalcCutHandle();
}

// ---- Frequencies and the glide ---------------------------------------------

void CFilter::SetFreq(int hz, BOOL bEdit) {
  CCriticalSectionGuard lock(g_csModel);
  hz = ClampFreqHz(hz);
  // A load moves both frequencies at once, so nothing is left to glide.
  if (!bEdit) {
    m_nFreq = m_nDevFreq = hz;
  } else if (m_bHandleKind == HANDLE_KIND_CUT) {
    // A cut edit moves the shown frequency and its slider; ApplyDevFreqRule alone then decides the
    // device frequency.
    m_nFreq = hz;
    if (m_pSlider) m_pSlider->SetFreq(hz);
    ApplyDevFreqRule();
  } else {
    // Offline, a band's device frequency jumps straight to the new value; online ApplyDevFreqRule
    // decides it.
    if (!g_bOnlineEdit) m_nDevFreq = hz;
    m_nFreq = hz;
    ApplyDevFreqRule();
  }
  CalcHandles();
  CalcResponse();
  // Only edits are stamped; loads leave the stamp as it was.
  if (bEdit) Stamp();
}

// Online, the device frequency follows at once only within a factor of two
// (a cut filter only upward); the glide brings it the rest of the way.
void CFilter::ApplyDevFreqRule() {
  // Example for a band online: shown 3000 against device 1000 gives 3, not below 2, so the device
  // stays at 1000 for the glide; shown 1500 gives 1 and jumps.
  m_nDevFreq = SafeDevFreq(m_nDevFreq);
  if (m_bHandleKind == HANDLE_KIND_CUT) {
    // A cut jumps only upward within a factor of two online: device 1000, shown 1800 jumps and
    // shown 800 does not; offline the next step makes them equal in every case.
    if (m_nDevFreq <= m_nFreq && m_nFreq / m_nDevFreq < 2) m_nDevFreq = m_nFreq;
    if (!g_bOnlineEdit) m_nDevFreq = m_nFreq;
    return;
  }
  if (m_nFreq < m_nDevFreq) {
    // Compared in double: shown 1000 against device 2000 gives 0.5 and jumps, 999 does not.
    if (static_cast<double>(m_nFreq) / m_nDevFreq >= 0.5) m_nDevFreq = m_nFreq;
  } else if (m_nFreq / m_nDevFreq < 2) {
    m_nDevFreq = m_nFreq;
  }
}

void CFilter::GlideDevFreq(int stamp) {
  CCriticalSectionGuard lock(g_csModel);
  m_nDevFreq = SafeDevFreq(m_nDevFreq);
  // With nothing to glide the caller's stamp becomes the filter's stamp.
  if (m_nFreq == m_nDevFreq) {
    m_nStamp = stamp;
    return;
  }
  // One step per call: double while the shown frequency is at least twice the device one, jump
  // when within a factor of two, else halve; shown 8000 from device 1000 passes 2000, 4000, 8000
  // over three calls.
  if (m_nFreq / m_nDevFreq >= 2)
    m_nDevFreq *= 2;
  else if (static_cast<double>(m_nFreq) / m_nDevFreq > 0.5)
    m_nDevFreq = m_nFreq;
  else
    m_nDevFreq /= 2;
  // Any step stamps 1 whatever the argument; only a call with nothing to glide takes the caller's
  // value.
  m_nStamp = 1;
}

void CFilter::SetDevFreq(int hz) {
  CCriticalSectionGuard lock(g_csModel);
  // Clamped like the shown frequency, but the shown frequency, handles and response are left
  // alone.
  m_nDevFreq = ClampFreqHz(hz);
}

// The sync pass reads and clears these on the I/O thread.
int CFilter::GetDevFreq() const {
  CCriticalSectionGuard lock(g_csModel);
  return m_nDevFreq;
}

int CFilter::GetStamp() const {
  CCriticalSectionGuard lock(g_csModel);
  return m_nStamp;
}

void CFilter::ClearStamp() {
  CCriticalSectionGuard lock(g_csModel);
  m_nStamp = 0;
}

// ---- Gain, bandwidth, flat and bypass ----------------------------------------

void CFilter::SetGainCode(int code) {
  CCriticalSectionGuard lock(g_csModel);
  code = std::clamp(code, EQ_GAIN_CODE_MIN, EQ_GAIN_CODE_MAX);
  // Code 235 gives 3.5 dB; code 200 would give exactly 0 dB and mark the band flat.
  m_dGain = code * 0.1 - 20.0;
  // A nonzero gain clears flat and bypass; a zero gain sets flat and leaves bypass as it was.
  if (m_dGain != 0.0) {
    m_bFlat = FALSE;
    m_bBypass = FALSE;
  } else {
    m_bFlat = TRUE;
  }
  if (m_bHandleKind == HANDLE_KIND_BAND) CalcBandHandle();
  CalcResponse();
  Stamp();
}

void CFilter::SetBwCode(int code) {
  CCriticalSectionGuard lock(g_csModel);
  // Example: code 112 gives 1.12 + 0.05 = 1.17 octaves, the ResetBand bandwidth.
  m_dBandwidth = ClampBwCode(code) * 0.01 + 0.05;
  if (m_bHandleKind == HANDLE_KIND_BAND) CalcBandwidthHandles();
  CalcResponse();
  Stamp();
}

void CFilter::SetFlat(BOOL flag) {
  CCriticalSectionGuard lock(g_csModel);
  flag = flag ? TRUE : FALSE;
  // A bypassed filter always loses its bypass here; at 0 dB the call then stops without
  // recomputing or stamping.
  if (m_bBypass) {
    m_bBypass = FALSE;
    if (m_dGain == 0.0) return;
  } else if (m_bFlat == flag || m_dGain == 0.0) {
    return;  // a 0-dB band cannot leave the flat state this way
  }
  m_bFlat = flag;
  if (!flag) m_bBypass = FALSE;
  CalcHandles();
  CalcResponse();
  Stamp();
}

void CFilter::SetBypass(BOOL flag) {
  CCriticalSectionGuard lock(g_csModel);
  if (flag) {
    // Bypass on keeps the earlier bypass state and bypass off restores that state instead of
    // forcing FALSE; SetFlat and SetGainCode can clear m_bBypass directly.
    m_bSavedBypass = m_bBypass;
    m_bBypass = flag;
  } else {
    m_bBypass = m_bSavedBypass;
  }
  // Handles and response are recomputed only when the filter is not flat, and the change is never
  // stamped.
  if (!m_bFlat) {
    CalcHandles();
    CalcResponse();
  }
}

// ---- Type and slope ----------------------------------------------------------

void CFilter::SetSlope(int slope, BOOL bEdit) {
  CCriticalSectionGuard lock(g_csModel);
  // A slope from a bad record is refused and the old one stays; either way a
  // Bessel cut has no 6 dB/Oct slope (a record may name Bessel next to a bad
  // slope byte while the cut is at slope 0).
  const bool valid = slope >= 0 && slope <= SLOPE_MAX;
  if (valid) m_nSlope = slope;
  // LoadCutPair sets the cut type before the slope, so this check sees the record's type: Bessel
  // at slope 0 ends as Butterworth, while a bad slope on a cut at slope 1 returns with nothing
  // changed.
  const bool besselAtSix = IsCutFilter() && m_nSlope == 0 && m_nCutType == CUT_BESSEL;
  if (!valid && !besselAtSix) return;
  if (besselAtSix) m_nCutType = CUT_BUTTERWORTH;
  CalcResponse();
  // A refused slope is never stamped, even when the type changed.
  if (bEdit && valid) Stamp();
}

void CFilter::SetCutType(int cutType, BOOL bEdit) {
  CCriticalSectionGuard lock(g_csModel);
  // Out-of-range types are ignored with no recompute or stamp.
  if (cutType < 0 || cutType > CUT_TYPE_MAX) return;
  m_nCutType = cutType;
  CalcResponse();
  if (bEdit) Stamp();
}

void CFilter::SetType(int type) {
  CCriticalSectionGuard lock(g_csModel);
  if (type < 0 || type > TYPE_MAX) return;
  m_nType = type;
  // A low-pass puts its device frequency at FREQ_MAX_HZ and leaves the shown one as it was.
  if (type == TYPE_LOW_PASS) m_nDevFreq = FREQ_MAX_HZ;
  CalcResponse();
  Stamp();
}

// Low shelves stay at or below 2000 Hz and high shelves at or above it. The
// moved frequency follows the same device rule as an edit, so an offline
// change reaches the packed data too.
void CFilter::ApplyShelfFreqRule() {
  // Example: a low shelf at 5000 Hz moves to SHELF_SPLIT_HZ; a high shelf at 5000 Hz stays.
  bool move = (m_nType == TYPE_LOW_SHELF && m_nFreq > SHELF_SPLIT_HZ) ||
              (m_nType == TYPE_HIGH_SHELF && m_nFreq < SHELF_SPLIT_HZ);
  if (!move) return;
  m_nFreq = SHELF_SPLIT_HZ;
  if (!g_bOnlineEdit) m_nDevFreq = m_nFreq;
  ApplyDevFreqRule();
}

void CFilter::SetPeqShelfType(int t) {
  CCriticalSectionGuard lock(g_csModel);
  if (t < TYPE_PEAK || t > TYPE_HIGH_SHELF) return;
  m_nType = t;
  ApplyShelfFreqRule();
  CalcBandHandle();
  CalcResponse();
  Stamp();
}

void CFilter::SetTypeAndSlope(int code) {
  CCriticalSectionGuard lock(g_csModel);
  // Code 0 is a peak that keeps its slope (-1); codes 1-2 are low shelves and 3-4 high shelves, at
  // slope 0 or 1; code 3 gives a high shelf at slope 0.
  static const int kType[5] = {TYPE_PEAK, TYPE_LOW_SHELF, TYPE_LOW_SHELF, TYPE_HIGH_SHELF, TYPE_HIGH_SHELF};
  static const int kSlope[5] = {-1, 0, 1, 0, 1};
  if (code < 0 || code > 4) return;
  m_nType = kType[code];
  if (kSlope[code] >= 0) m_nSlope = kSlope[code];
  ApplyShelfFreqRule();
  CalcBandHandle();
  CalcResponse();
  Stamp();
}

void CFilter::ResetBand(int hz) {
  CCriticalSectionGuard lock(g_csModel);
  m_nType = TYPE_PEAK;
  m_nSlope = 0;
  // Both frequencies are set together so nothing glides; gain 0 and flat, and no stamp.
  m_nFreq = m_nDevFreq = ClampFreqHz(hz);
  m_dBandwidth = kResetBandwidth;
  m_dGain = 0.0;
  m_bFlat = TRUE;
  CalcBandwidthHandles();
  CalcBandHandle();
  CalcResponse();
}

void CFilter::SetFreqLocked(BOOL flag) {
  CCriticalSectionGuard lock(g_csModel);
  m_bFreqLocked = flag;
  // Only the band handle is recomputed; GetInfoText drops frequency and Q from a locked peak's
  // label.
  CalcBandHandle();
}

void CFilter::CopyParams(const CFilter& source) {
  CCriticalSectionGuard lock(g_csModel);
  m_nType = source.m_nType;
  m_nFreq = source.m_nFreq;
  m_dGain = source.m_dGain;
  m_bFlat = source.m_bFlat;
  m_bBypass = source.m_bBypass;
  m_dBandwidth = source.m_dBandwidth;
  m_nCutType = source.m_nCutType;
  m_nSlope = source.m_nSlope;
  // The device frequency takes the source's shown frequency, not its device one, and nothing is
  // stamped.
  m_nDevFreq = source.m_nFreq;
  CalcHandles();
  CalcResponse();
}

// ---- Texts -------------------------------------------------------------------

std::string CFilter::GetFreqText() const { return IntText(m_nFreq) + "Hz"; }

std::string CFilter::GetGainText() const { return IsOff() ? std::string("0.0dB") : FormatDecimal(m_dGain, 1) + "dB"; }

std::string CFilter::GetBandwidthText() const { return FormatDecimal(m_dBandwidth, 2) + "Oct"; }

std::string CFilter::GetQText() const {
  // Q comes from the bandwidth code: three decimals up to Q 10, two above it.
  double q = BwCodeToQ(GetBwCode());
  return FormatDecimal(q, q > 10.0 ? 2 : 3);
}

std::string CFilter::GetTypeText() const {
  switch (m_nType) {
    case TYPE_PEAK: return LangText(Zh("参量均衡"), En("PEQ"));
    case TYPE_LOW_SHELF: return LangText(Zh("低架"), En("Lo_Shf"));
    case TYPE_HIGH_SHELF: return LangText(Zh("高架"), En("Hi_Shf"));
    default: return {};
  }
}

std::string CFilter::GetCutTypeText() const {
  switch (m_nCutType) {
    case CUT_LINKWITZ_RILEY: return LangText(Zh("宁克"), En("Link_Ril"));
    case CUT_BESSEL: return LangText(Zh("贝塞尔"), En("Bessel"));
    case CUT_BUTTERWORTH: return LangText(Zh("巴特沃斯"), En("Butter_W"));
    default: return {};
  }
}

std::string CFilter::GetShelfSlopeText() const {
  if (m_nSlope == 0) return "6dB/Oct";
  if (m_nSlope == 1) return "12dB/Oct";
  return {};
}

std::string CFilter::GetCutSlopeText() const {
  if (m_nSlopeListMode == 0) {
    // List mode 0: slopes 1 to 7 read 12 to 48 dB/Oct, SLOPE_OFF reads OFF; mode 1 knows only
    // slopes 1 and 2.
    if (m_nSlope >= 1 && m_nSlope <= 7) return IntText(6 * (m_nSlope + 1)) + "dB/Oct";
    if (m_nSlope == SLOPE_OFF) return "OFF";
    return {};
  }
  if (m_nSlopeListMode == 1) {
    if (m_nSlope == 1) return "12dB/Oct";
    if (m_nSlope == 2) return "24dB/Oct";
  }
  return {};
}

std::string CFilter::GetInfoText() {
  std::string g = IsOff() ? std::string("0.0") : FormatDecimal(m_dGain, 1);
  switch (m_nType) {
    case TYPE_PEAK:
      // The label is also kept in m_strLabel, so this text method is not const.
      if (m_bFreqLocked)
        m_strLabel = g + "dB";
      else
        m_strLabel = IntText(m_nFreq) + "Hz " + GetQText() + "Q " + g + "dB";
      break;
    case TYPE_LOW_SHELF:
    case TYPE_HIGH_SHELF:
      m_strLabel = std::string(m_nType == TYPE_LOW_SHELF ? "Lo " : "Hi ") + IntText(m_nFreq) + "Hz " +
                   GetShelfSlopeText() + " " + g + "dB";
      break;
    case TYPE_HIGH_PASS:
    case TYPE_LOW_PASS:
      // A cut filter shows OFF when switched off, else only its frequency with a trailing space.
      m_strLabel = IsCutSwitchedOff() ? LangText(Zh("关闭"), En("OFF")) : IntText(m_nFreq) + "Hz ";
      break;
    default: break;
  }
  return m_strLabel;
}

// ---- Response ----------------------------------------------------------------

void CFilter::CalcResponse() {
  // Off peak and shelf filters get a zero curve; cut filters always compute theirs; an unknown
  // type leaves the old response and polyline.
  switch (m_nType) {
    case TYPE_PEAK:
      if (IsOff())
        m_adResponse.fill(0.0);
      else
        CalcPeakResponse();
      break;
    case TYPE_LOW_SHELF:
    case TYPE_HIGH_SHELF:
      if (IsOff())
        m_adResponse.fill(0.0);
      else
        CalcShelfResponse();
      break;
    case TYPE_HIGH_PASS: CalcHighPassResponse(); break;
    case TYPE_LOW_PASS: CalcLowPassResponse(); break;
    default: return;
  }
  UpdatePolylineY();
}

void CFilter::CalcPeakResponse() { m_adResponse = PeakResponse(m_nFreq, m_dGain, m_dBandwidth); }

void CFilter::CalcShelfResponse() { m_adResponse = ShelfResponse(m_nType, m_nSlope, m_nFreq, m_dGain); }

void CFilter::CalcHighPassResponse() { m_adResponse = HighPassResponse(m_nCutType, m_nSlope, m_nFreq); }

void CFilter::CalcLowPassResponse() { m_adResponse = LowPassResponse(m_nCutType, m_nSlope, m_nFreq); }

void CFilter::UpdatePolylineY() { m_geometry.SetResponseRows(m_adResponse); }
