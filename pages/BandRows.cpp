/*
 * Drives an EQ page's band rows. It owns one CBandRow per template row, binds them to the page,
 * sets them up, loads them from the bands, lays them out for PEQ or GEQ, turns field, spin, fader
 * and bypass commands into model edits, and moves keyboard focus among the fields. The expected
 * order is construction, Bind with the page, Init with the graph, then LoadRows and ApplyLayout.
 * Every edit passes the edit gate, goes to Edits(), is reported through the after-edit hook and
 * ends with marks on the graph, label and active field. m_pActiveEdit and m_pLabelHighlight point
 * into the rows, so at most one field is active and one label lit.
 */
#include "pages/BandRows.h"

#include "controls/NumFieldFormat.h"
#include "controls/CFStatic.h"
#include "controls/FaderGeometry.h"
#include "controls/KeyColourMask.h"
#include "model/Filter.h"
#include "platform/Messages.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/WindowStyles.h"

#include <QCursor>

#include <algorithm>

namespace {

constexpr int kFreqMin = 20;
constexpr int kFreqMax = 20000;
constexpr int kBwMax = 295;
// Gain codes 80..320 are -12..+12 dB by dB = code × 0.1 − 20, and 200 is 0 dB.
constexpr int kGainMin = 80;
constexpr int kGainMax = 320;
constexpr int kGainFlat = 200;
constexpr int kFaderSpan = kGainMax - kGainMin;
constexpr UINT kLabelStyle = 1;

// This keeps every loop over usedRows inside m_rows: with 8 template rows, a usedRows of 12
// becomes 8 and one of -1 becomes 0.
BandRowsConfig ClampedRows(BandRowsConfig config) {
  config.usedRows = std::clamp(config.usedRows, 0, config.templateRows);
  return config;
}

// Show or hide is called only when the widget's own state relative to its parent differs, so
// layouts that change nothing issue no calls.
void Show(CWindow& w, bool show) {
  if (w.isVisibleTo(w.parentWidget()) != show) w.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Number fields are judged by their own shown state (IsShown), not by widget visibility.
void Show(CNumEdit& edit, bool show) {
  if (edit.IsShown() != (show ? TRUE : FALSE)) edit.ShowEdit(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

// The vector holds one slot per template row, but only the first usedRows rows are made here. The
// rest stay null until MadeRow makes one.
CBandRows::CBandRows(const BandRowsConfig& config)
    : m_config(ClampedRows(config)), m_ring(RowKeys(), CFocusRing::Wrap::ToNextShown) {
  m_rows.resize(static_cast<size_t>(std::max(m_config.templateRows, 0)));
  for (int i = 0; i < m_config.usedRows; ++i) m_rows[static_cast<size_t>(i)] = std::make_unique<CBandRow>();
}

CBandRows::~CBandRows() = default;

// ---- Set-up -------------------------------------------------------------------------------

// The rows past the used ones never show: they are made and bound only
// when something asks for them (Row).
void CBandRows::Bind(CDialogWindow& page) {
  // m_page is set first: BindRow uses it, and MadeRow binds lazily made rows only once it is set.
  m_page = &page;
  for (int i = 0; i < m_config.templateRows; ++i) {
    if (m_rows[static_cast<size_t>(i)]) {
      BindRow(i);
    } else {
      // An unmade row's nine ids go to the page through DeferControl instead of being bound.
      for (int id : RowIds(i)) page.DeferControl(id);
    }
  }
}

// Each control's id is its column's base plus the row index, so row 3's Q edit is ids.qEdit + 3.
std::array<int, 9> CBandRows::RowIds(int i) const {
  const BandRowIds& ids = m_config.ids;
  return {ids.label + i,    ids.freqEdit + i, ids.freqSpin + i, ids.qEdit + i, ids.qSpin + i,
          ids.gainEdit + i, ids.gainSpin + i, ids.fader + i,    ids.bypass + i};
}

void CBandRows::BindRow(int i) const {
  CBandRow& row = *m_rows[static_cast<size_t>(i)];
  CWindow* controls[] = {&row.label, &row.freq,     &row.freqSpin, &row.q,     &row.qSpin,
                         &row.gain,  &row.gainSpin, &row.fader,    &row.bypass};
  const std::array<int, 9> ids = RowIds(i);
  // Ids and controls pair by position, so the order here must match RowIds.
  for (size_t k = 0; k < ids.size(); ++k) m_page->BindControl(ids[k], *controls[k]);
}

// Every later layout derives positions from these rectangles, so switching between GEQ and PEQ
// always returns to the template's places.
void CBandRows::NoteTemplatePlaces(CBandRow& row) {
  row.peq = {row.freq.geometry(), row.q.geometry(), row.gain.geometry(), row.fader.geometry()};
}

// m_initialised tells MadeRow to note template places for rows it makes after this. Places are
// noted for every made row before SetUpRow touches them.
void CBandRows::Init(CFStatic* graph) {
  m_graph = graph;
  m_pLabelHighlight = nullptr;
  m_pActiveEdit = nullptr;
  m_initialised = true;
  for (auto& row : m_rows) {
    if (row) NoteTemplatePlaces(*row);
  }
  for (int i = 0; i < m_config.usedRows; ++i) SetUpRow(i);
}

void CBandRows::SetUpRow(int i) {
  const BandRowLook& look = m_config.look;
  CBandRow& row = Row(i);
  // The spins bound frequency to 20..20000 Hz, Q to bandwidth codes 0..295 and gain to codes
  // 80..320.
  SetUpNumField(row.freq, row.freqSpin, {4, kFreqMin, kFreqMax, 0.0, 0.0, "", look.editLimit});
  SetUpNumField(row.q, row.qSpin, {11, 0, kBwMax, 0.0, 0.0, "", look.editLimit});
  SetUpNumField(row.gain, row.gainSpin, {10, kGainMin, kGainMax, 0.1, 20.0, "", look.editLimit});
  for (CNumEdit* edit : {&row.freq, &row.q, &row.gain})
    if (look.editFont) edit->setFont(*look.editFont);

  CBitmapSlider& fader = row.fader;
  // The channel and thumb images are recorded so LayOutRow and SetThumb reload bitmaps only when
  // they change.
  row.channel = look.peqChannels.middle;
  fader.SetChannelBitmaps(row.channel, row.channel, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
  row.thumb = look.thumb;
  fader.SetThumbBitmaps(look.thumb, look.thumbActive, TRUE, CLR_KEY_FROM_PIXEL, 0, 0);
  if (look.thumbDisabled) fader.SetDisabledThumbBitmap(look.thumbDisabled);
  // The fader runs over 0..240 (kFaderSpan).
  fader.SetRange(0, kFaderSpan, FALSE);
  // The first row takes its own left margin; every other row shares one.
  fader.SetMargin(i == 0 ? look.faderLeftFirst : look.faderLeftOthers, look.faderTop, look.faderRight,
                  look.faderBottom);
  fader.EnableMoveNotify(TRUE);
  fader.SetValueKind(FADER_KIND_EQ_GAIN);
  // The fader and the gain field are made buddies both ways.
  fader.SetBuddyEdit(&row.gain);
  row.gain.SetBuddySlider(&fader);

  row.label.SetTextParams(row.label.GetWindowText(), look.labelTextSize, look.label, kLabelStyle);
  const UINT* b = look.bypassImages;
  row.bypass.SetBitmaps(b[3], b[4], b[5], b[0], b[1], b[2]);
  row.bypass.EnableMoveNotify(TRUE);
}

// The page's keys replace the rows-only ring. Its hooks (keyOf, field, shown, onFocus), where set,
// then take over from KeyOf, FieldOf, IsFieldShown and FocusField's default.
void CBandRows::SetPageRing(PageRing ring) {
  m_ring = CFocusRing(ring.keys, CFocusRing::Wrap::ToNextShown);
  m_pageRing = std::move(ring);
}

// Keys go column by column: every frequency edit, then every Q edit, then every gain edit, each
// run built by CFocusRing::Run from its base over usedRows rows.
std::vector<int> CBandRows::RowKeys() const {
  const BandRowIds& ids = m_config.ids;
  std::vector<int> keys;
  for (int base : {ids.freqEdit, ids.qEdit, ids.gainEdit})
    keys = CFocusRing::Join(keys, CFocusRing::Run(base, m_config.usedRows));
  return keys;
}

// ---- Refresh ------------------------------------------------------------------------------

void CBandRows::LoadRows(int count) {
  // The count is capped at templateRows, and rows without a band are skipped. Row(i) makes any row
  // past usedRows on demand. SetSlider gives the band its row's fader; DetachFrom undoes that.
  for (int i = 0; i < std::min(count, m_config.templateRows); ++i) {
    CFilter* band = Band(i);
    if (!band) continue;
    band->SetSlider(&Row(i).fader);
    LoadRow(i);
  }
}

void CBandRows::LoadRow(int i) {
  const CFilter* band = Band(i);
  if (!band) return;
  CBandRow& row = Row(i);
  // Frequency and gain are clamped to the spins' ranges. The bandwidth code goes in as the band
  // has it, and the fader gets the raw gain code.
  row.freqSpin.SetPos(std::clamp(band->GetFreq(), kFreqMin, kFreqMax));
  row.qSpin.SetPos(band->GetBwCode());
  row.gainSpin.SetPos(std::clamp(band->GetGainCode(), kGainMin, kGainMax));
  row.fader.SetValue(band->GetGainCode());
  // This runs last, so an off band's flat display overrides the gain just loaded.
  ShowBandOff(band->IsOff(), i);
}

// An off band shows its bypass checked and its gain as 200 (0 dB). For a band that is on, only the
// check clears and the spin and fader keep what the caller set, which is why LoadRow sets them
// first.
void CBandRows::ShowBandOff(BOOL off, int i) {
  CBandRow& row = Row(i);
  row.bypass.SetCheck(off ? TRUE : FALSE);
  if (!off) return;
  row.gainSpin.SetPos(kGainFlat);
  row.fader.SetValue(kGainFlat);
}

// Every used row is laid out, not just the shown ones, so rows beyond shownRows are hidden here.
// shownRows is clamped to 0..usedRows.
void CBandRows::ApplyLayout(int shownRows, bool geq, const std::function<bool(int row)>& qHidden) {
  m_shownRows = std::clamp(shownRows, 0, m_config.usedRows);
  m_geq = geq;
  m_qHidden = qHidden;
  for (int i = 0; i < m_config.usedRows; ++i) LayOutRow(i);
}

void CBandRows::LayOutRow(int i) {
  CBandRow& row = Row(i);
  // An empty qHidden callback hides no Q field. The callback is asked only about shown rows.
  const bool qHidden = m_qHidden && i < m_shownRows && m_qHidden(i);
  const BandRowShown shown = CBandRowLayout::Shown(i, m_shownRows, m_geq, qHidden);
  Show(row.label, shown.label);
  Show(row.bypass, shown.bypass);
  Show(row.freq, shown.freq);
  Show(row.q, shown.q);
  Show(row.gain, shown.gain);
  Show(row.fader, shown.fader);
  const QRect gainRect = CBandRowLayout::GainRect(row.peq, m_geq);
  // The gain field and fader move only when their place differs. Both come from the noted PEQ
  // rectangles.
  if (row.gain.geometry() != gainRect) row.gain.setGeometry(gainRect);
  const BandFaderChannels& channels = m_geq ? m_config.look.geqChannels : m_config.look.peqChannels;
  const UINT channel = CBandRowLayout::Channel(channels, i, m_shownRows);
  if (row.channel != channel) {
    row.channel = channel;
    row.fader.SetChannelBitmaps(channel, channel, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
  }
  const QPoint faderAt = CBandRowLayout::FaderTopLeft(row.peq, m_geq);
  if (row.fader.pos() != faderAt) row.fader.move(faderAt);
}

// Only used rows change; labels stay as they are.
void CBandRows::SetRowsEditable(BOOL editable) {
  for (int i = 0; i < m_config.usedRows; ++i) {
    CBandRow& row = Row(i);
    for (CNumEdit* edit : {&row.freq, &row.q, &row.gain}) edit->EnableEdit(editable);
    row.fader.EnableWindow(editable);
    row.bypass.EnableWindow(editable);
  }
}

void CBandRows::SetThumb(int i, UINT thumb, UINT active) {
  CBandRow& row = Row(i);
  // Only the thumb id is compared: the same thumb with a different active image reloads nothing.
  if (row.thumb == thumb) return;
  row.thumb = thumb;
  row.fader.SetThumbBitmaps(thumb, active, TRUE, CLR_KEY_FROM_PIXEL, 0, 0);
}

UINT CBandRows::ThumbOf(int i) const { return Row(i).thumb; }

// ---- Edits --------------------------------------------------------------------------------

bool CBandRows::OnCommand(int id, UINT code) {
  // Only notification code 0 is handled. The checks run frequency, Q, gain, bypass, and within
  // each pair the edit base comes before the spin base; the first range that holds the id wins.
  if (code != 0) return false;
  const BandRowIds& ids = m_config.ids;
  const auto either = [this, id](int edit, int spin) {
    const int row = RowOf(id, edit);
    return row >= 0 ? row : RowOf(id, spin);
  };
  if (const int row = either(ids.freqEdit, ids.freqSpin); row >= 0) {
    ApplyFreq(row);
  } else if (const int rowQ = either(ids.qEdit, ids.qSpin); rowQ >= 0) {
    ApplyQ(rowQ);
  } else if (const int rowGain = either(ids.gainEdit, ids.gainSpin); rowGain >= 0) {
    ApplyGain(rowGain);
  } else if (const int rowBypass = RowOf(id, ids.bypass); rowBypass >= 0) {
    ToggleBypass(rowBypass);
  } else {
    return false;
  }
  return true;
}

bool CBandRows::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam carries the control's id.
  const int id = static_cast<int>(wParam);
  switch (msg) {
    case WM_SLIDER_MOVING:
    case WM_SLIDER_MOVED: {
      const int row = RowOf(id, m_config.ids.fader);
      if (row < 0) return false;
      ApplyFader(row);
      // Both the moving and the moved messages apply the gain, but only the release gives focus
      // back to the active field.
      if (msg == WM_SLIDER_MOVED && m_pActiveEdit) m_pActiveEdit->SetFocus();
      return true;
    }
    case WM_EDIT_MOVE:
      // A field posts this after every key; only the arrows move on.
      if (lParam == VK_RIGHT || lParam == VK_LEFT) FocusField(NextField(KeyOf(id), lParam == VK_RIGHT));
      MovePointerOffGraph();
      return true;
    case WM_EDIT_ENTER:
      // Return goes through EnterTarget, then the pointer leaves the graph.
      FocusField(EnterTarget(KeyOf(id)));
      MovePointerOffGraph();
      return true;
    default: return false;
  }
}

void CBandRows::NoteEdit(int row, Edit what) {
  // The page's after-edit hook, when set, learns the row and what changed.
  if (m_afterEdit) m_afterEdit(row, what);
}

// When the gate refuses, the row is reloaded from its band, so the field or fader shows the
// model's value again instead of the refused input. The false return stops the caller's edit.
bool CBandRows::MayEditRow(int row) {
  if (MayEdit(m_editGate)) return true;
  LoadRow(row);
  return false;
}

// The graph highlights the band, its label lights and the row's field becomes active.
void CBandRows::FinishBand(int row, int field) {
  if (m_graph) m_graph->Redraw(row);
  HighlightLabel(row, TRUE);
  SetActiveEdit(row, field, TRUE);
}

void CBandRows::ApplyFreq(int i) {
  CFilter* band = Band(i);
  if (!band) return;
  const int f = Row(i).freqSpin.GetPos();
  // Only a changed value passes the gate and reaches the model. An unchanged one still marks the
  // band.
  if (f != band->GetFreq()) {
    if (!MayEditRow(i)) return;
    Edits().SetBandFreq(i, f);
    NoteEdit(i, Edit::Freq);
  }
  FinishBand(i, FIELD_FREQ);
}

void CBandRows::ApplyQ(int i) {
  CFilter* band = Band(i);
  if (!band) return;
  const int code = Row(i).qSpin.GetPos();
  if (code != band->GetBwCode()) {
    if (!MayEditRow(i)) return;
    Edits().SetBandBwCode(i, code);
    NoteEdit(i, Edit::Q);
  }
  FinishBand(i, FIELD_Q);
}

void CBandRows::ApplyGain(int i) {
  // The fader follows the field before the commit, and ApplyFader does the reverse. If the gate
  // then refuses, MayEditRow's reload resets both.
  const int code = Row(i).gainSpin.GetPos();
  Row(i).fader.SetValue(code);
  CommitGain(i, code);
}

void CBandRows::ApplyFader(int i) {
  const int code = Row(i).fader.GetValue();
  Row(i).gainSpin.SetPos(code);
  CommitGain(i, code);
}

// A gain from the field or the fader.
void CBandRows::CommitGain(int i, int code) {
  CFilter* band = Band(i);
  if (!band) return;
  if (code != band->GetGainCode()) {
    if (!MayEditRow(i)) return;
    Edits().SetBandGainCode(i, code);
    // A band still off after the edit shows flat again.
    ShowBandOff(band->IsOff(), i);
    NoteEdit(i, Edit::Gain);
  }
  FinishBand(i, FIELD_GAIN);
}

// The band keeps itself off at 0 dB whatever is asked; a bypass cleared
// shows the band's own gain again.
void CBandRows::ToggleBypass(int i) {
  CFilter* band = Band(i);
  if (!band || !MayEditRow(i)) return;
  // TRUE is passed when the button reads unchecked at this point. LoadRow then shows the check,
  // gain and fader as the model left them.
  Edits().SetBandFlat(i, Row(i).bypass.GetCheck() ? FALSE : TRUE);
  LoadRow(i);
  NoteEdit(i, Edit::Bypass);
  FinishBand(i, FIELD_GAIN);
  if (m_pActiveEdit) m_pActiveEdit->SetFocus();
}

// The graph is where the change came from, so unlike FinishBand nothing redraws it. Whole reports
// that any of the band's values may have changed.
void CBandRows::OnGraphBandChanged(int i) {
  if (i < 0 || i >= m_config.templateRows) return;
  LoadRow(i);
  NoteEdit(i, Edit::Whole);
  HighlightLabel(i, TRUE);
  SetActiveEdit(i, FIELD_GAIN, TRUE);
}

void CBandRows::EndGraphDrag() {
  // The graph's released flag is consumed once, and then focus goes back to the active field.
  if (!m_graph || !m_graph->m_bReleased) return;
  m_graph->m_bReleased = FALSE;
  if (m_pActiveEdit) m_pActiveEdit->SetFocus();
}

// ---- Marks --------------------------------------------------------------------------------

void CBandRows::HighlightLabel(int i, BOOL on) {
  const BandRowLook& look = m_config.look;
  // The previously lit label is set back to the normal colour first, so at most one label is lit.
  // An out-of-range index or FALSE only clears.
  if (m_pLabelHighlight) {
    m_pLabelHighlight->SetTextParams(m_pLabelHighlight->GetWindowText(), look.labelTextSize, look.label, kLabelStyle);
  }
  m_pLabelHighlight = nullptr;
  if (!on || i < 0 || i >= m_config.templateRows) return;
  CFontStatic& label = Row(i).label;
  label.SetTextParams(label.GetWindowText(), look.labelTextSize, look.labelHighlight, kLabelStyle);
  m_pLabelHighlight = &label;
}

void CBandRows::SetActiveEdit(int i, int field, BOOL on) {
  if (!on || i < 0 || i >= m_config.templateRows) {
    SetActiveField(nullptr);
    return;
  }
  CBandRow& row = Row(i);
  CNumEdit* edits[] = {&row.freq, &row.q, &row.gain};
  // A field outside the range is clamped to the nearest end, frequency or gain.
  SetActiveField(edits[std::clamp(field, FIELD_FREQ, FIELD_GAIN)]);
}

void CBandRows::SetActiveField(CNumEdit* edit) {
  // The old field is deactivated before the new one is activated, so only one field is ever
  // active.
  if (m_pActiveEdit) m_pActiveEdit->SetActive(FALSE);
  m_pActiveEdit = edit;
  if (m_pActiveEdit) m_pActiveEdit->SetActive(TRUE);
}

void CBandRows::MarkBand(int i) {
  // Unlike FinishBand, the active field is left as it is.
  HighlightLabel(i, TRUE);
  if (m_graph) m_graph->Redraw(i);
}

void CBandRows::ClearMarks() {
  HighlightLabel(-1, FALSE);
  SetActiveField(nullptr);
  if (m_graph) m_graph->Redraw(-1);
}

// ---- Rows ---------------------------------------------------------------------------------

CBandRow& CBandRows::Row(int i) { return MadeRow(i); }

const CBandRow& CBandRows::Row(int i) const { return MadeRow(i); }

CBandRow& CBandRows::MadeRow(int i) const {
  // Because m_rows is changed from a const method, it must be mutable. An out-of-range index is
  // clamped to the nearest row: -1 gives row 0, and 20 with 8 rows gives row 7. A lazily made row
  // is bound and has its places noted once Bind and Init have run, but it never gets SetUpRow.
  const auto at = static_cast<size_t>(std::clamp(i, 0, m_config.templateRows - 1));
  std::unique_ptr<CBandRow>& row = m_rows[at];
  if (!row) {
    row = std::make_unique<CBandRow>();
    if (m_page) BindRow(static_cast<int>(at));
    if (m_initialised) NoteTemplatePlaces(*row);
  }
  return *row;
}

int CBandRows::RowOf(int id, int base) const {
  // With base 1000, id 1003 is row 3. Ids outside 0..templateRows-1 rows give -1.
  const int row = id - base;
  return row >= 0 && row < m_config.templateRows ? row : -1;
}

void CBandRows::DetachFrom(CFilter* band) const {
  if (!band) return;
  for (const auto& row : m_rows) {
    // The band's slider is cleared only where it points at a fader these rows own.
    if (row && band->GetSlider() == &row->fader) band->SetSlider(nullptr);
  }
}

// ---- Keys ---------------------------------------------------------------------------------

bool CBandRows::PreTranslateKey(const MSG& msg) {
  // Only key-downs are handled, and only after Bind. Return and Tab are consumed even when no edit
  // has focus. Posting sends them through OnMessage, so Tab moves forward as the right arrow does.
  if (msg.message != WM_KEYDOWN || !m_page) return false;
  const int editId = FocusedEditId();
  switch (msg.wParam) {
    case VK_RETURN:
      if (editId) m_page->Post(WM_EDIT_ENTER, static_cast<WPARAM>(editId), 0);
      return true;
    case VK_TAB:
      if (editId) m_page->Post(WM_EDIT_MOVE, static_cast<WPARAM>(editId), VK_RIGHT);
      return true;
    case VK_ESCAPE: m_page->SetFocus(); return true;
    default: return false;
  }
}

int CBandRows::FocusedEditId() const {
  // The walk goes up from the focused widget to the page, so a child of an edit still gives that
  // edit's id. Focus outside the page or outside any edit gives 0.
  for (QWidget* w = CWindow::GetFocus(); w && w != m_page; w = w->parentWidget()) {
    if (auto* edit = dynamic_cast<CEdit*>(w)) return edit->GetDlgCtrlID();
  }
  return 0;
}

int CBandRows::BandOfField(int key) const {
  const BandRowIds& ids = m_config.ids;
  for (int base : {ids.freqEdit, ids.qEdit, ids.gainEdit}) {
    // Example: key qEdit + 2 gives band 2 when at least 3 rows are used.
    if (key >= base && key < base + m_config.usedRows) return key - base;
  }
  return -1;
}

// Without the page's mapping, a key is the control id itself.
int CBandRows::KeyOf(int id) const { return m_pageRing.keyOf ? m_pageRing.keyOf(id) : id; }

CWindow* CBandRows::FieldOf(int key) const {
  if (m_pageRing.field) return m_pageRing.field(key);
  return m_page ? m_page->GetDlgItem(key) : nullptr;
}

bool CBandRows::IsFieldShown(int key) const {
  if (m_pageRing.shown) return m_pageRing.shown(key);
  // By default a field counts when it is visible within the page and enabled.
  const CWindow* field = FieldOf(key);
  return field && field->isVisibleTo(m_page) && field->isEnabled();
}

// The field Tab (forward) or Shift+Tab (back) goes to from `key`, skipping
// hidden ones; 0 when none.
int CBandRows::NextField(int key, bool forward) const {
  // The ring skips keys the predicate rejects and wraps as ToNextShown says.
  return m_ring.Step(key, forward, [this](int k) { return IsFieldShown(k); });
}

// Return goes down a band's column (frequency, Q, gain) and from a gain to
// the next band's frequency; elsewhere, and where that field is not shown,
// it moves as Tab does.
int CBandRows::EnterTarget(int key) const {
  // With 8 rows used, freqEdit + 2 goes to qEdit + 2, and gainEdit + 2 goes to freqEdit + 3. The
  // last gain field, gainEdit + 7, has no next band and moves as Tab does. In GEQ, where the
  // frequency and Q fields are hidden, the fallback applies too.
  const BandRowIds& ids = m_config.ids;
  const int used = m_config.usedRows;
  int target = 0;
  if (key >= ids.freqEdit && key < ids.freqEdit + used) {
    target = ids.qEdit + (key - ids.freqEdit);
  } else if (key >= ids.qEdit && key < ids.qEdit + used) {
    target = ids.gainEdit + (key - ids.qEdit);
  } else if (key >= ids.gainEdit && key < ids.gainEdit + used - 1) {
    target = ids.freqEdit + (key - ids.gainEdit) + 1;
  }
  return target && IsFieldShown(target) ? target : NextField(key, true);
}

void CBandRows::FocusField(int key) {
  // A key of 0, or one with no window, moves nothing.
  CWindow* field = key ? FieldOf(key) : nullptr;
  if (!field) return;
  const int band = BandOfField(key);
  // A band field marks its band; any other key calls the page's onFocus, or clears every mark when
  // there is none.
  if (band >= 0) {
    MarkBand(band);
  } else if (m_pageRing.onFocus) {
    m_pageRing.onFocus(key);
  } else {
    ClearMarks();
  }
  field->SetFocus();
}

void CBandRows::FocusAfter(int key) { FocusField(NextField(key, true)); }

// A keyboard move leaves the pointer off the graph, so no handle lights
// under a pointer the user is not using.
void CBandRows::MovePointerOffGraph() {
  if (!m_graph) return;
  const QRect graph(m_graph->mapToGlobal(QPoint(0, 0)), m_graph->size());
  // QRect's bottom() is the last row inside, so the pointer lands one pixel left of and one below
  // the graph's bottom-left corner.
  if (graph.contains(QCursor::pos())) QCursor::setPos(graph.left() - 1, graph.bottom() + 1);
}
