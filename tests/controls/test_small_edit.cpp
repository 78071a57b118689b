// The name edit that keeps double-byte characters on even byte positions,
// the letters-and-digits edit and the combo box that notifies instead of
// dropping down, driven by real key and mouse events.
#include "NumFieldTestKit.h"

#include "controls/Adv_ComBox.h"
#include "controls/AlnumEdit.h"
#include "controls/ChEnEdit.h"
#include "platform/TextCodec.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace KTV_SUITE_ID {

using namespace numkit;

namespace {

// Each test gets a freshly shown, active page; SetUp fails the test if it cannot be activated, and
// TearDown destroys the page together with any child edit a test did not delete itself.
class SmallEdit : public QtFixture {
protected:
  void SetUp() override {
    page = std::make_unique<CWindow>();
    page->resize(240, 120);
    ASSERT_TRUE(ShowActive(page.get()));
  }
  void TearDown() override { page.reset(); }

  template <class TEdit>
  TEdit* Make(int id) {
    auto* e = new TEdit(page.get(), id);
    // The row follows id % 3: id 1 sits at y 40 and id 2 at y 70, so a name edit and a
    // letters-and-digits edit made together never overlap.
    e->setGeometry(10, 10 + 30 * (id % 3), 160, 22);
    e->show();
    // Notices go to the fixture's recorder, which the combo box test reads back.
    e->SetNotifyTarget(&notices);
    return e;
  }
  void Focus(CEdit* e) {
    e->SetFocus();
    // Focus is applied through the event loop, so the helper pumps until HasFocus reports it
    // instead of trusting SetFocus to act at once.
    ASSERT_TRUE(PumpUntil([e] { return e->HasFocus() != FALSE; }));
  }
  void FocusAway() {
    page->setFocus();
    // Giving the page the focus is what makes the edit lose it, which is when the name edit evens
    // out its text.
    ASSERT_TRUE(PumpUntil([this] { return QApplication::focusWidget() == page.get(); }));
  }
  // One key per character, Chinese ones with no key code of their own.
  static void Type(const char* utf8) { TypeText(QString::fromUtf8(utf8)); }

  std::unique_ptr<CWindow> page;
  CRecordingTarget notices;
};

// Every double-byte character of the text starts on an even byte.
bool DoubleBytesOnEvenPositions(const std::string& utf8) {
  // A text that cannot be converted to GBK fails the check outright.
  const TextConversion gbk = Utf8ToGbk(utf8);
  if (!gbk) return false;
  for (size_t i = 0; i < gbk.text.size(); ++i) {
    // A byte above 0x80 is read as the lead of a two-byte character and must sit at an even
    // offset; in "a中" it would sit at offset 1, which is why the edit turns it into "a 中", putting
    // it at offset 2.
    if (static_cast<unsigned char>(gbk.text[i]) > 0x80) {
      if (i % 2 != 0) return false;
      ++i;  // the trail byte
    }
  }
  return true;
}

TEST_F(SmallEdit, DoubleByteCharactersAreTypedOnEvenPositions) {
  const struct {
    const char* typed;
    const char* text;
  } cases[] = {
      {"a中", "a 中"}, {"ab中", "ab中"}, {"中a中", "中a 中"}, {"中中", "中中"}, {"abc中d中", "abc 中d 中"},
  };
  // Each case gets a new edit and deletes it, so no text or focus carries over to the next case.
  for (const auto& c : cases) {
    auto* e = Make<CChEnEdit>(1);
    Focus(e);
    Type(c.typed);
    EXPECT_EQ(e->GetWindowText(), c.text) << c.typed;
    EXPECT_TRUE(DoubleBytesOnEvenPositions(e->GetWindowText())) << c.typed;
    delete e;
  }
}

TEST_F(SmallEdit, LeavingTheNameEditEvensOutItsText) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"中a中", "中a 中"}, {"a中b中", "a 中b 中"}, {"ab中cd中", "ab中cd中"}, {"中中abc", "中中abc"}, {"", ""},
  };
  for (const auto& c : cases) {
    auto* e = Make<CChEnEdit>(1);
    // Text set by the program is not padded on its way in; the padding appears only once the focus
    // has come and gone, and an empty text stays empty.
    e->SetWindowText(c.before);
    Focus(e);
    FocusAway();
    EXPECT_EQ(e->GetWindowText(), c.after) << c.before;
    EXPECT_TRUE(DoubleBytesOnEvenPositions(e->GetWindowText())) << c.before;
    delete e;
  }
}

TEST_F(SmallEdit, WithoutDoubleByteInputNoChineseGetsIn) {
  auto* e = Make<CChEnEdit>(1);
  // With double-byte input off, typed and pasted Chinese is dropped while the ASCII letters around
  // it still arrive.
  e->AllowDoubleByte(FALSE);
  Focus(e);
  Type("a中b");
  EXPECT_EQ(e->GetWindowText(), "ab");
  QApplication::clipboard()->setText(QString::fromUtf8("名字"));
  e->LineEdit()->paste();
  EXPECT_EQ(e->GetWindowText(), "ab") << "pasting is held to the same rule";
  // A text the program sets stays as it is when the edit loses the focus.
  e->SetWindowText("中a中");
  FocusAway();
  EXPECT_EQ(e->GetWindowText(), "中a中");
}

TEST_F(SmallEdit, CharactersOutsideTheDeviceCodePageAreRefused) {
  auto* e = Make<CChEnEdit>(1);
  Focus(e);
  Type("a");
  // The key carries only text, so only the edit's check of the text itself can refuse it.
  SendKey(QApplication::focusWidget(), Qt::Key_unknown, Qt::NoModifier,
          QString::fromUtf8("\xF0\x9F\x98\x80"));  // no GBK bytes for it
  Type("b");
  EXPECT_EQ(e->GetWindowText(), "ab");
}

TEST_F(SmallEdit, AlnumEditTakesLettersAndDigitsOnly) {
  auto* e = Make<CAlnumEdit>(2);
  Focus(e);
  Type("a-1 B");
  EXPECT_EQ(e->GetWindowText(), "a1B");
  TypeKey(Qt::Key_Backspace);
  EXPECT_EQ(e->GetWindowText(), "a1");
  QApplication::clipboard()->setText("x-y");
  e->LineEdit()->paste();
  EXPECT_EQ(e->GetWindowText(), "a1");
}

TEST_F(SmallEdit, ComboBoxClickNotifiesAndNeverDropsDown) {
  auto* combo = new CAdv_ComBox(page.get(), 2796);
  combo->setGeometry(10, 80, 120, 22);
  combo->show();
  combo->SetNotifyTarget(&notices);
  for (const char* item : {"S/PDIF", "Hi.Level", "Phone", "OFF"}) combo->AddString(item);
  EXPECT_EQ(combo->SetCurSel(1), 1);
  SendClick(combo->ComboBox(), QPoint(60, 10));
  // The predicate is true at once, so this only lets queued events run before the notices are
  // read.
  PumpUntil([] { return true; });
  EXPECT_EQ(NoticesOf(notices), (std::vector<Notice>{ChangeNoticeOf(*combo, ID_ADVCOMBO_CLICK)}));
  EXPECT_FALSE(combo->ComboBox()->view()->isVisible());
  DoubleClick(combo->ComboBox(), QPoint(60, 10));
  EXPECT_FALSE(combo->ComboBox()->view()->isVisible());
  // The double click adds one WM_COMMAND to the single click's one, and neither opens the list nor
  // changes the selection.
  EXPECT_EQ(notices.Count(WM_COMMAND), 2u) << "one more for the double click's first press";
  EXPECT_EQ(combo->GetCurSel(), 1);
  // With four items the valid indexes are 0 to 3, so 4 is one past the last.
  EXPECT_EQ(combo->SetCurSel(4), -1) << "an index past the end clears the choice";
  EXPECT_EQ(combo->GetCurSel(), -1);
}

}  // namespace

}  // namespace KTV_SUITE_ID
