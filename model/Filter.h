// One element of a channel EQ: a peaking band, a low or high shelf, or a
// high-pass or low-pass cut filter. It keeps two frequencies: the displayed
// one (what the user set; the response and the graph use it) and the device
// one (what the device has). Online, a large frequency change reaches the
// device one octave per send (the glide), so the device never jumps.
// Every editing setter copies g_bOnlineEdit into the element's change stamp,
// which tells the sync pass to send it. Setters, drags, the glide and the
// stamp take g_csModel, as the sync pass works on elements from the I/O thread.
#pragma once

#include <array>
#include <string>

#include "model/FilterGeometry.h"
#include "model/GraphTypes.h"
#include "model/ValueTables.h"
#include "platform/WinTypes.h"

class IFilterFader;

class CFilter {
public:
  enum Type { TYPE_PEAK = 0, TYPE_LOW_SHELF = 1, TYPE_HIGH_SHELF = 2, TYPE_HIGH_PASS = 3, TYPE_LOW_PASS = 4 };
  enum CutType { CUT_LINKWITZ_RILEY = 0, CUT_BESSEL = 1, CUT_BUTTERWORTH = 2 };
  // Handles whose hot and drag flags the EQ graph keeps here.
  enum Handle { HANDLE_CENTER = 0, HANDLE_LOW_EDGE = 1, HANDLE_HIGH_EDGE = 2 };
  // Handle kinds: bands show a centre and two edge handles, cut filters a marker.
  static constexpr BOOL HANDLE_KIND_CUT = FALSE;
  static constexpr BOOL HANDLE_KIND_BAND = TRUE;

  static constexpr int TYPE_MAX = TYPE_LOW_PASS;
  static constexpr int CUT_TYPE_MAX = CUT_BUTTERWORTH;
  static constexpr int SLOPE_MAX = 8;  // cut filters: 8 = off
  static constexpr int SLOPE_OFF = 8;
  static constexpr int SHELF_SPLIT_HZ = 2000;  // low shelves stay below, high shelves above
  static constexpr int POLYLINE_SIZE = CFilterGeometry::POLYLINE_SIZE;
  // The plot area starts this far from the graph's client origin.
  static constexpr int PLOT_LEFT = CFilterGeometry::PLOT_LEFT;
  static constexpr int PLOT_TOP = CFilterGeometry::PLOT_TOP;

  using Response = CFilterGeometry::Response;
  using Polyline = CFilterGeometry::Polyline;

  CFilter();
  CFilter(const CFilter&) = delete;
  CFilter& operator=(const CFilter&) = delete;

  // ---- Values -------------------------------------------------------------
  int GetType() const { return m_nType; }
  BYTE GetTypeByte() const { return static_cast<BYTE>(m_nType); }
  int GetFreq() const { return m_nFreq; }     // displayed frequency
  int GetCutFreq() const { return m_nFreq; }  // displayed frequency
  int GetDevFreq() const;                     // what the device has (a glide step)
  double GetGain() const { return m_dGain; }  // stored gain, kept while flat or bypassed
  int GetGainCode() const;                    // 0-400, 200 when off
  double GetBandwidth() const { return m_dBandwidth; }
  int GetBwCode() const;  // 0-295
  int GetCutType() const { return m_nCutType; }
  int GetSlope() const { return m_nSlope; }
  BYTE GetSlopeByte() const { return static_cast<BYTE>(m_nSlope); }
  int GetItemId() const { return m_nItemId; }
  BYTE GetItemIdByte() const { return static_cast<BYTE>(m_nItemId); }
  int GetStamp() const;
  // The same for a caller that already holds g_csModel (the sync pass reads
  // every band's stamp on every idle poll).
  int GetStampHeld() const { return m_nStamp; }
  BOOL IsFreqLocked() const { return m_bFreqLocked; }
  BOOL IsFlat() const { return m_bFlat; }
  BOOL IsBypass() const { return m_bBypass; }
  BOOL IsOff() const;  // bypassed, else flat
  // Off once SetBypass(FALSE) gives the band its own bypass back.
  BOOL IsOffOnceRestored() const { return m_bSavedBypass ? TRUE : m_bFlat; }
  BOOL IsCutFilter() const { return m_nType == TYPE_HIGH_PASS || m_nType == TYPE_LOW_PASS; }
  // A cut filter on its OFF slope: its label reads OFF in place of its frequency.
  BOOL IsCutSwitchedOff() const { return IsCutFilter() && m_nSlope == SLOPE_OFF; }
  BOOL GetHandleKind() const { return m_bHandleKind; }
  int GetSlopeListMode() const { return m_nSlopeListMode; }
  int GetCutRange() const { return m_nCutRange; }
  IFilterFader* GetSlider() const { return m_pSlider; }

  // ---- Setters (values out of range are clamped or refused) ---------------
  void SetFreq(int hz, BOOL bEdit);
  void SetGainCode(int code);
  void SetBwCode(int code);
  void SetSlope(int slope, BOOL bEdit);
  void SetCutType(int cutType, BOOL bEdit);
  void SetType(int type);
  void SetPeqShelfType(int t);
  void SetTypeAndSlope(int code);
  void SetFlat(BOOL flag);
  void SetBypass(BOOL flag);
  void ResetBand(int hz);  // back to a flat 1.17-octave peaking band; never stamps
  void SetFreqLocked(BOOL flag);
  void SetDevFreq(int hz);
  void SetSlider(IFilterFader* fader) { m_pSlider = fader; }
  void SetItemId(int id) { m_nItemId = id; }
  void SetHandleKind(BOOL kind) { m_bHandleKind = kind; }
  void SetSlopeListMode(int mode) { m_nSlopeListMode = mode; }
  void SetCutRange(int code) { m_nCutRange = code; }

  // One step of the device frequency toward the displayed one; the element
  // stays stamped (with 1) until both agree, then takes the given stamp.
  void GlideDevFreq(int stamp);
  // Forgets a pending send without moving the device frequency (connect and
  // close: the device is read again before anything is written to it).
  void ClearStamp();
  void CopyParams(const CFilter& source);

  // ---- Texts --------------------------------------------------------------
  std::string GetFreqText() const;
  std::string GetGainText() const;
  std::string GetBandwidthText() const;
  std::string GetQText() const;
  std::string GetTypeText() const;
  std::string GetCutTypeText() const;
  std::string GetShelfSlopeText() const;
  std::string GetCutSlopeText() const;
  std::string GetInfoText();  // builds the graph label and keeps it
  const std::string& GetLabelText() const { return m_strLabel; }

  // ---- Response (241 grid points, 96 kHz) ---------------------------------
  void CalcResponse();
  const Response& GetResponse() const { return m_adResponse; }

  // ---- Graph geometry and drags -------------------------------------------
  // The pixels are kept in a CFilterGeometry value; these recompute it.
  void SetGraphSize(const CRect& plot);
  int GetGraphWidth() const { return m_geometry.Width(); }
  int GetGraphHeight() const { return m_geometry.Height(); }
  void CalcBandHandle();
  void CalcBandwidthHandles();
  void CalcCutHandle();
  // The values the geometry is computed from.
  FilterShape GetShape() const;
  const CFilterGeometry& GetGeometry() const { return m_geometry; }
  const Polyline& GetPolyline() const { return m_geometry.GetPolyline(); }
  const CRect& GetCenterHandle() const { return m_geometry.Center(); }  // the marker of a cut filter
  const CRect& GetLowEdgeHandle() const { return m_geometry.LowEdge(); }
  const CRect& GetHighEdgeHandle() const { return m_geometry.HighEdge(); }
  const CRect& GetLabelRect() const { return m_geometry.Label(); }

  BOOL IsHot(Handle h) const { return m_abHot[h]; }
  void SetHot(Handle h, BOOL flag) { m_abHot[h] = flag; }
  BOOL IsDragging(Handle h) const { return m_abDrag[h]; }
  void SetDragging(Handle h, BOOL flag) { m_abDrag[h] = flag; }

  void BeginDrag(CPoint point);
  void BeginEdgeDrag(int x);
  BOOL DragPoint(CPoint point);
  BOOL DragBandwidth(int x);
  BOOL DragCutFreq(CPoint point, int other);

private:
  void Stamp();
  void CalcHandles();
  void ApplyDevFreqRule();
  void ApplyShelfFreqRule();
  void CalcPeakResponse();
  void CalcShelfResponse();
  void CalcHighPassResponse();
  void CalcLowPassResponse();
  void UpdatePolylineY();
  BOOL ApplyCutDragFreq(int f, int other);

  Response m_adResponse{};
  CPoint m_ptDragOffset;
  int m_nLowEdgeOffset = 0;
  int m_nHighEdgeOffset = 0;
  CFilterGeometry m_geometry;
  BOOL m_abHot[3] = {FALSE, FALSE, FALSE};
  BOOL m_abDrag[3] = {FALSE, FALSE, FALSE};
  IFilterFader* m_pSlider = nullptr;
  int m_nType = TYPE_PEAK;
  int m_nFreq = 1000;
  int m_nDevFreq = 20;
  int m_nCutRange = 0;
  double m_dGain = 0.0;
  BOOL m_bFlat = TRUE;
  BOOL m_bBypass = FALSE;
  BOOL m_bSavedBypass = FALSE;
  double m_dBandwidth = 1.2;
  int m_nCutType = CUT_LINKWITZ_RILEY;
  int m_nSlope = 0;
  int m_nItemId = 0;
  BOOL m_bHandleKind = HANDLE_KIND_BAND;
  int m_nStamp = 0;
  int m_nSlopeListMode = 0;
  BOOL m_bFreqLocked = FALSE;
  std::string m_strLabel;
};
