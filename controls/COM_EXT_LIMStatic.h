// The level transfer graph of one output's limiter (limiter page and
// advanced settings): input level across from -30 to +12 dB, output level
// down from +12 to -30 dB, the curve in the output's colour up to the
// threshold and flat beyond it, and a yellow dot on the threshold.
//
// Where the host gave it spin and edit buddies (the advanced settings), the
// dot can be dragged up and down: the threshold goes into the output through
// its setter (linked outputs follow, the limiter item is stamped, the sync
// pass sends it) and the buddies show it. Without buddies the dot does not
// move, so the graph never shows a threshold the output does not hold.
// Before each step the host's edit gate is asked (the dialog asks the
// link's door): refused, the drag ends and the dot shows the output's
// threshold. Nothing is sent to the device from here.
#pragma once

#include "DynCurveLayout.h"

#include "model/ShellGlobals.h"
#include "platform/qt/Window.h"

#include <QColor>
#include <QCursor>
#include <QFont>

#include <functional>

class CKTV_Data;
class CKTV_OutData;
class CNumEdit;
class CNumSpin;

class CCOM_EXT_LIMStatic : public CWindow {
public:
  // A curve stands out from the black plot by at least this (a line's 3:1).
  static constexpr double kCurveContrast = 3.0;

  explicit CCOM_EXT_LIMStatic(QWidget* parent = nullptr, int id = 0);

  void SetKTVData(CKTV_Data* data) { m_pData = data; }
  // Lays the plot out from the client area; SetScaleMode(3) then sets the scales.
  void RecalcLayout();
  void SetScaleMode(int mode);
  // The two spin and edit pairs that show the limiter threshold.
  void SetLimitBuddies(CNumSpin* spin, CNumEdit* edit);
  void SetLimitBuddies2(CNumSpin* spin, CNumEdit* edit);
  // Asked before a drag step changes the output; false refuses the step
  // (none: every step goes in).
  using EditGate = std::function<bool()>;
  void SetEditGate(EditGate gate) { m_editGate = std::move(gate); }
  // Shows output i (0-7): reads its compressor and limiter, takes its colour, draws.
  void SelectChannel(int i);
  // Reads the current output's blocks again and draws.
  void Refresh();

  // ---- State the dialogs and tests read ------------------------------------------
  const CDynCurveLayout& Layout() const { return m_layout; }
  int GetLimThreshold() const { return m_asLimiter[0]; }
  int GetChannel() const { return m_nChannel; }
  QColor GetCurveColour() const { return m_curveColour; }
  bool IsDragging() const { return m_bDragging; }
  bool IsOverDot() const { return m_bOverDot; }
  bool HasLimitBuddies() const { return m_pLimitSpin != nullptr; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void ReadBlocks();
  void Draw();
  void DragThreshold(int y);
  void ShowThresholdInBuddies(int threshold);
  void PaintCurve(class QPainter& p) const;

  CKTV_Data* m_pData = nullptr;
  CKTV_OutData* m_pOut = nullptr;
  int m_nChannel = 0;
  BYTE m_abyCompressor[8] = {};
  short m_asLimiter[3] = {};
  CDynCurveLayout m_layout;
  QFont m_labelFont;
  QCursor m_cursor;
  bool m_bDragging = false;
  bool m_bOverDot = false;
  CNumSpin* m_pLimitSpin = nullptr;
  CNumEdit* m_pLimitEdit = nullptr;
  CNumSpin* m_pLimitSpin2 = nullptr;
  CNumEdit* m_pLimitEdit2 = nullptr;
  EditGate m_editGate;
  QColor m_curveColour;
};
