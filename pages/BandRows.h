// The band rows of an EQ page, one component for the input and the output
// page: a row of frequency, Q and gain fields (each with its hidden spin),
// a gain fader, a bypass button and a label per band, configured by a table
// of control ids and a look, reading and writing the model through a
// per-row band accessor.
//
//   - Set-up: Bind (in DoDataExchange) binds every row of the template;
//     Init (in OnInitDialog) notes the template's places and sets the rows up.
//   - Refresh: LoadRows/LoadRow read the bands into the controls and link
//     each band to its fader; ApplyLayout shows the rows of the band count
//     in the PEQ or GEQ layout. Nothing of the refresh writes the model.
//   - Edits: OnCommand and OnMessage take the rows' notices (field, spin,
//     fader, bypass, key moves); each edit goes into the band only when the
//     value differs, through the channel's band edits when the page gives
//     them (an output's copy each edit to its linked outputs), else through
//     the band's own setter (either stamps it for the sync pass); then the
//     after-edit hook hears what changed (the pages update ALL BYPASS); the
//     graph highlights the band, its label lights and its field becomes
//     active. Before an edit changes the band the page's edit gate is asked
//     (the link's door): refused, the band stays as it is and its row shows
//     it again.
//   - Keys: a focus ring walked by Tab, Right and Left: the rows' fields
//     (every frequency, every Q, every gain), or the page's whole ring when it
//     gives one (SetPageRing); Return goes down a band's column (frequency,
//     Q, gain, the next band's frequency); a field that is not shown is never
//     a stop, so in the GEQ layout, where only the gains show, every key moves
//     along the gains.
#pragma once

#include "pages/BandRow.h"
#include "pages/BandSetters.h"
#include "pages/PageDoor.h"

#include "platform/WinTypes.h"
#include "platform/qt/FocusRing.h"

#include <QFont>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CDialogWindow;
class CFStatic;
class CFilter;
class CWindow;
struct MSG;

// The control ids of the rows: row r's control is base + r.
struct BandRowIds {
  int label = 0;
  int freqEdit = 0;
  int freqSpin = 0;
  int qEdit = 0;
  int qSpin = 0;
  int gainEdit = 0;
  int gainSpin = 0;
  int fader = 0;
  int bypass = 0;
};

// The images, colours and sizes of a page's rows.
struct BandRowLook {
  BandFaderChannels peqChannels;
  BandFaderChannels geqChannels;
  UINT thumb = 0;
  UINT thumbActive = 0;
  UINT thumbDisabled = 0;  // 0: none
  // The fader's left margin in row 0 and in the others; top, right, bottom.
  int faderLeftFirst = 0;
  int faderLeftOthers = 0;
  int faderTop = 1;
  int faderRight = 1;
  int faderBottom = 1;
  // The bypass button: its three unchecked images, then its three checked ones.
  UINT bypassImages[6] = {};
  // Off and on, each with a hover face that is its pressed face too.
  void SetBypassImages(UINT off, UINT offHover, UINT on, UINT onHover) {
    const UINT images[6] = {off, offHover, offHover, on, onHover, onHover};
    for (int i = 0; i < 6; ++i) bypassImages[i] = images[i];
  }
  COLORREF label = 0;
  COLORREF labelHighlight = 0;
  int labelTextSize = 18;
  const QFont* editFont = nullptr;
  int editLimit = 0;  // characters a field takes; 0: no limit
};

struct BandRowsConfig {
  BandRowIds ids;
  int templateRows = 0;  // rows the template declares; every one is bound
  int usedRows = 0;      // rows set up, loaded, laid out and in the key ring
  BandRowLook look;
};

class CBandRows {
public:
  // The fields of a row, as the active edit names them.
  static constexpr int FIELD_FREQ = 0;
  static constexpr int FIELD_Q = 1;
  static constexpr int FIELD_GAIN = 2;
  // What an edit changed in a band.
  enum class Edit { Freq, Q, Gain, Bypass, Whole };
  // The band row `row` shows (null: none).
  using BandAccessor = std::function<CFilter*(int row)>;
  // The channel whose band edits take the rows' edits, band index = row
  // (null: each band's own setters).
  using EditsAccessor = std::function<IBandEdits*()>;
  // After an edit changed band `row` (Bypass and Whole: after every one).
  using AfterEdit = std::function<void(int row, Edit what)>;

  explicit CBandRows(const BandRowsConfig& config);
  ~CBandRows();
  CBandRows(const CBandRows&) = delete;
  CBandRows& operator=(const CBandRows&) = delete;

  // ---- Set-up -----------------------------------------------------------------
  // Binds the used rows; the rows past them are made and bound at their
  // first use (Row), as no layout shows them.
  void Bind(CDialogWindow& page);
  // Notes each row's template places and sets up the used rows; the graph
  // is the page's EQ graph (highlights, drags), null for none.
  void Init(CFStatic* graph);
  void SetBandAccessor(BandAccessor accessor) { m_band = std::move(accessor); }
  void SetBandEdits(EditsAccessor accessor) { m_edits = std::move(accessor); }
  void SetAfterEdit(AfterEdit hook) { m_afterEdit = std::move(hook); }
  // Asked before an edit changes a band (none: every edit goes in).
  void SetEditGate(ChannelEditGate gate) { m_editGate = std::move(gate); }
  // A page whose key ring holds more than the rows' fields gives it whole
  // (the rows' fields among its keys) with how its keys reach their fields.
  struct PageRing {
    std::vector<int> keys;
    // The key of a field that moves on, from its id (default: the id).
    std::function<int(int id)> keyOf;
    // The field of a key (default: the page's control of that id).
    std::function<CWindow*(int key)> field;
    // Whether a key's field takes the focus now (default: shown and enabled).
    std::function<bool(int key)> shown;
    // A field that is not the rows' took the focus: what the page marks
    // (default: no band marked).
    std::function<void(int key)> onFocus;
  };
  void SetPageRing(PageRing ring);
  // The rows' own fields in ring order: every frequency, every Q, every gain.
  std::vector<int> RowKeys() const;

  // ---- Refresh ------------------------------------------------------------------
  // Rows 0..count-1: each band linked to its row's fader and loaded.
  void LoadRows(int count);
  void LoadRow(int row);
  // Bypass checked, and while off the gain shows 0.0 (fader at the middle).
  void ShowBandOff(BOOL off, int row);
  // Shows rows 0..shownRows-1 in the layout; `qHidden` hides a row's Q field.
  void ApplyLayout(int shownRows, bool geq, const std::function<bool(int row)>& qHidden = {});
  bool IsGeqLayout() const { return m_geq; }
  int ShownRows() const { return m_shownRows; }
  // The used rows' fields editable (or read-only), faders and bypass
  // buttons enabled (or not): a page whose EQ the device has locked.
  void SetRowsEditable(BOOL editable);
  // A fader's thumb images (kept when they are already the ones shown).
  void SetThumb(int row, UINT thumb, UINT active);
  UINT ThumbOf(int row) const;

  // ---- Notices (the page hands them here first; true when handled) ----------------
  bool OnCommand(int id, UINT code);
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Return, Tab and Escape inside the page: true when the key was taken (the
  // page's PreTranslateMessage then returns FALSE, and the dialog manager
  // never sees it).
  bool PreTranslateKey(const MSG& msg);
  // The graph changed band `row` by a drag: the row reloads, the after-edit
  // hook hears Whole, and the row is marked with its gain field active.
  void OnGraphBandChanged(int row);
  // After the graph's release notice: the active field takes the focus back.
  void EndGraphDrag();

  // The field after `key` in the ring takes the focus (Tab with no field focused).
  void FocusAfter(int key);

  // ---- Marks ------------------------------------------------------------------------
  void HighlightLabel(int row, BOOL on);
  void SetActiveEdit(int row, int field, BOOL on);
  // Any numeric field of the page as the active one (null: none).
  void SetActiveField(CNumEdit* edit);
  // The row's label lit and the graph highlighting its band.
  void MarkBand(int row);
  // No label lit, no field active, no band highlighted.
  void ClearMarks();
  CFontStatic* HighlightedLabel() const { return m_pLabelHighlight; }
  CNumEdit* ActiveEdit() const { return m_pActiveEdit; }

  // ---- The rows' controls --------------------------------------------------------
  // Row `row` (clamped to the template's rows).
  CBandRow& Row(int row);
  const CBandRow& Row(int row) const;
  int TemplateRows() const { return m_config.templateRows; }
  int UsedRows() const { return m_config.usedRows; }
  // The band row of a field, spin, fader or bypass id; -1 for another id.
  int RowOf(int id, int base) const;
  // The band forgets a fader of these rows (the page closing).
  void DetachFrom(CFilter* band) const;

private:
  CFilter* Band(int row) const { return m_band ? m_band(row) : nullptr; }
  // The page's channel edits, else the bands' own setters.
  IBandEdits& Edits() {
    IBandEdits* channel = m_edits ? m_edits() : nullptr;
    return channel ? *channel : m_ownSetters;
  }
  // The template ids of a row's controls, in the order of CBandRow's members.
  std::array<int, 9> RowIds(int row) const;
  void BindRow(int row) const;
  static void NoteTemplatePlaces(CBandRow& row);
  // The row, made (and bound, once the rows are) at its first use.
  CBandRow& MadeRow(int row) const;
  void SetUpRow(int row);
  void NoteEdit(int row, Edit what);
  // The gate lets the edit of `row` in; refused, the row shows its band again.
  bool MayEditRow(int row);
  void FinishBand(int row, int field);
  void ApplyFreq(int row);
  void ApplyQ(int row);
  void ApplyGain(int row);
  void ApplyFader(int row);
  void CommitGain(int row, int code);
  void ToggleBypass(int row);
  void LayOutRow(int row);
  // ---- Key ring
  int BandOfField(int key) const;
  int KeyOf(int id) const;
  CWindow* FieldOf(int key) const;
  bool IsFieldShown(int key) const;
  int NextField(int key, bool forward) const;
  int EnterTarget(int key) const;
  void FocusField(int key);
  void MovePointerOffGraph();
  int FocusedEditId() const;

  BandRowsConfig m_config;
  // Null for a row not made yet (mutable: asking for a row makes it).
  mutable std::vector<std::unique_ptr<CBandRow>> m_rows;
  CDialogWindow* m_page = nullptr;
  bool m_initialised = false;
  CFStatic* m_graph = nullptr;
  BandAccessor m_band;
  EditsAccessor m_edits;
  CBandSetters m_ownSetters{m_band};
  AfterEdit m_afterEdit;
  ChannelEditGate m_editGate;
  PageRing m_pageRing;
  CFocusRing m_ring;
  int m_shownRows = 0;
  bool m_geq = false;
  std::function<bool(int row)> m_qHidden;
  CFontStatic* m_pLabelHighlight = nullptr;
  CNumEdit* m_pActiveEdit = nullptr;
};
