// The EQ response graph of the input and output pages: the summed response
// of the current music input (draw mode 3) or output (draw mode 4) on a
// 20 Hz - 20 kHz, +-12 dB grid, a numbered handle for each editable band,
// the selected band's area and label, the curves of the outputs in the same
// speaker group, an "All Bypass" banner and a link mark. It also draws the
// effect block (mode 1) and a microphone (mode 2) in their own colours, and
// in mode 0 the curves of the outputs flagged in g_abShowOutCurve, each in
// its colour; the music mode shows those flagged outputs behind its curve.
//
// The mouse edits the bands: a press on a handle starts a drag, the drag goes
// into the model through the filter's own drag operations (which stamp it, so
// the sync pass sends it; an output's through the output, which copies each
// step to its linked outputs), and the page hears of it by WM_EQGRAPH_CHANGED on
// the 200 ms timer 3, repeated after a release until it clears m_bReleased.
// Losing the focus posts WM_EQGRAPH_KILLFOCUS. Nothing is sent to the device
// from here. Before each drag step the host's edit gate is asked (the page
// asks the link's door): refused, the step is not taken and the drag ends,
// the element as it was.
//
// Every change of state happens before painting (Redraw, the mouse
// handlers); painting only draws, and keeps what a drag does not change
// (frame, labels, grid, the other outputs' curves) in cached images.
#pragma once

#include "EqGraphLayout.h"
#include "EqGraphPainter.h"

#include "platform/qt/Window.h"

#include <QCursor>
#include <QPixmap>

#include <cstdint>
#include <functional>

class CEffect_Data;
class CFilter;
class CKTVEQ;
class CKTV_Data;
class CKTV_OutData;
class CMIC_InData;
class CMusic_InData;

class CFStatic : public CWindow {
public:
  static constexpr UINT TIMER_NOTICE = 3;
  static constexpr int NOTICE_PERIOD_MS = 200;
  static constexpr int CHANNEL_KIND_EFFECT = 0;
  static constexpr int CHANNEL_KIND_MIC = 1;
  static constexpr int CHANNEL_KIND_MUSIC = 2;
  static constexpr int CHANNEL_KIND_OUTPUT = 3;

  explicit CFStatic(QWidget* parent = nullptr, int id = 0);
  ~CFStatic() override;

  // ---- Binding ---------------------------------------------------------------
  void SetNotifyWnd(CMessageTarget* wnd) { m_pNotify = wnd; }
  // Asked before a drag step changes the model; false refuses the step
  // (none: every step goes in).
  using EditGate = std::function<bool()>;
  void SetEditGate(EditGate gate) { m_editGate = std::move(gate); }
  // The link mark drawn while the current output is linked; the second id is unused.
  BOOL SetLinkBitmap(UINT id, UINT unused);
  // Binds the model root, lays the graph out from the client area, starts
  // timer 3 and sizes the channels' curves to the plot: by draw mode, 0 and 4
  // the outputs, 1 the effect block, 2 the microphones, 3 the music inputs.
  void Attach(CKTV_Data* data, int type);
  void ShowMusicChannel(int i);
  void ShowOutputChannel(int i);
  // The effect block (draw mode 1, channel code 0).
  void ShowEffect();
  // Microphone i (draw mode 2, channel code 256 + i).
  void ShowMicChannel(int i);
  void SetDrawMode(int mode);

  // ---- Drawing ----------------------------------------------------------------
  // Highlights element `highlight` (it becomes the selection; -1 keeps the
  // mouse's selection) and redraws the plot at once.
  void Redraw(int highlight);
  // Clears the selection, enables or disables, repaints at once.
  void Enable(BOOL enable);
  virtual void EnablePlot(BOOL enable);
  // Drops the band selection (the pages' all-bypass actions) and redraws.
  void ClearSelection();

  // Set at button release, cleared at button press and by the host page.
  BOOL m_bReleased = FALSE;

  // ---- State the pages and tests read --------------------------------------------
  CFilter* GetSelectedFilter() const { return m_pSelected; }
  int GetBandIndex() const { return m_nBandIndex; }
  int GetHighlight() const { return m_nHighlight; }
  int GetDrawMode() const { return m_nDrawMode; }
  int GetChannelCode() const { return m_nChannelCode; }
  BOOL IsOverHandle() const { return m_bOverHandle; }
  // A drag step or a release the page has not been told of yet (its notice
  // goes on the next tick of timer 3).
  bool IsNoticePending() const { return m_bChanged || m_bReleased; }
  const CEqGraphLayout& Layout() const { return m_layout; }
  // What a frame shows, as the last Redraw prepared it.
  const EqGraphScene& Scene() const { return m_scene; }
  // Forgets the cached frame, grid and curve images (a benchmark's cold paint).
  void DropPaintCaches() { m_painter.DropCaches(); }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void OnKillFocus(QWidget* newFocus) override;
  void OnTimer(UINT id) override;

private:
  // Mouse editing.
  bool TracksMouse() const { return m_nDrawMode >= 1 && m_nDrawMode <= 4; }
  void BeginDrag(CPoint point);
  void TrackPointer(CPoint point);
  bool TrackSelectedBand(CPoint point);
  void TrackCutFilter(CPoint point);
  bool DragEdge(CPoint point);
  // A drag step changed the picked band: its notice goes at the next tick.
  void NoteChangedStep();
  void PostNotice(int band);
  static std::uint64_t BandBit(int band);
  void HitTest(CPoint point);
  void EndDrag();
  // The gate lets the next step in; refused, the drag ends where it was.
  bool MayStep();
  bool DragsOutputElement() const;
  int OtherCutFreq() const;
  void UpdateCursor();
  QCursor CurrentCursor() const;
  void ShowChannel(CKTVEQ& eq, int kind, int mode, int code);
  // Drawing.
  void PrepareScene();
  void PrepareMusicCurves();
  void PrepareOutputCurves();
  void PrepareEffectCurve();
  void PrepareMicCurve();
  void PrepareFlaggedOutputs();
  bool HasChannel() const;
  void RedrawPlot();
  bool IsLinked() const;

  CMessageTarget* m_pNotify = nullptr;
  EditGate m_editGate;
  CKTV_Data* m_pData = nullptr;
  CMusic_InData* m_pMusic = nullptr;
  CKTV_OutData* m_pOut = nullptr;
  CEffect_Data* m_pEffect = nullptr;
  CMIC_InData* m_pMic = nullptr;
  CKTVEQ* m_pEq = nullptr;
  CFilter* m_pSelected = nullptr;
  QCursor m_moveCursor;
  QCursor m_horzCursor;
  QCursor m_vertCursor;
  CEqGraphLayout m_layout;
  BOOL m_bOverHandle = FALSE;
  BOOL m_bLastResult = FALSE;
  BOOL m_bChanged = FALSE;
  int m_nChangedBand = 0;            // the band of the last changed drag step
  std::uint64_t m_changedBands = 0;  // every band changed since the last notice
  int m_nBandIndex = 0;
  int m_nHighlight = -1;
  int m_nDrawMode = 0;
  int m_nChannelKind = 0;
  int m_nChannelCode = 0;
  int m_nOutIndex = 0;
  QPixmap m_linkMark;
  EqGraphScene m_scene;
  CEqGraphPainter m_painter;
};
