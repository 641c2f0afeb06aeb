/*
 * Edits one asset or liability category, or adds one, in a popover form. buildMenus fills the
 * choices, setValues loads the record into the fields, and saveButtonClick checks the input before
 * it changes the record and starts the save. The tags are held twice, as objects and as names, and
 * updateTagFieldValues brings both into line with the token field. Because the record is changed
 * before the save has succeeded, m_unsaved notes its former state, and popoverWillClose uses that
 * to put it back when the form closes without a successful save.
 */
#include "categories/EditCategoryViewController.h"

#include "categories/EditorNameCheck.h"
#include "categories/PercentText.h"
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/ErrorLine.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/NumberField.h"
#include "widgets/PopoverClosing.h"
#include "widgets/SaveProgress.h"
#include "widgets/TokenField.h"
#include "widgets/TokenFieldArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

// The form must exist before the menus are filled, and the menus before setValues runs, which
// finds the type and the currency by searching them.
EditCategoryViewController::EditCategoryViewController(QWidget *parent)
    : QWidget(parent)
{
    buildView();
    buildMenus();
}

void EditCategoryViewController::buildView()
{
    m_titleLabel = new QLabel(this);
    QFont titleFont = m_titleLabel->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    m_titleLabel->setFont(titleFont);

    m_nameCtl = new QLineEdit(this);
    m_descCtl = new QLineEdit(this);
    // Grows with the tags, so that every one can be seen and removed, then scrolls.
    m_tokenArea = new TokenFieldArea(this);
    m_tokenField = m_tokenArea->tokenField();
    m_tokenNamesPopup = new QComboBox(this);
    m_addTokenButton = new QPushButton(platform::localized("Add tag"), this);
    m_typeNamesPopup = new QComboBox(this);
    m_foreignCurrencyCheck = new QCheckBox(platform::localized("Foreign currency"), this);
    m_currencyCombo = new QComboBox(this);
    m_currencyCombo->setMinimumContentsLength(24);
    // The width follows the 24 characters set above and not the longest entry, so a long currency
    // name cannot stretch the row.
    m_currencyCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_flagImageView = new QLabel(this);
    m_flagImageView->setFixedSize(24, 20);
    m_flagImageView->setAlignment(Qt::AlignCenter);
    m_depreciableCtl = new QCheckBox(platform::localized("Depreciable"), this);
    // The whole rate comes off at each new monthly record, one step per record.
    m_depLabel = new QLabel(platform::localized("Rate per new monthly record:"), this);
    m_percentCtl = new QLineEdit(this);
    m_percentCtl->setFixedWidth(80);
    m_hiddenCategory = new QCheckBox(platform::localized("Hidden category"), this);
    m_errorLabel = new ErrorLine(this);
    m_saveButton = new QPushButton(platform::localized("Save"), this);
    m_saveButton->setDefault(true);
    m_cancelButton = new QPushButton(platform::localized("Cancel"), this);

    connect(m_tokenArea, &TokenFieldArea::heightChanged, this, [this] { fitEnclosingPopover(this); });
    connect(m_saveButton, &QPushButton::clicked, this, &EditCategoryViewController::saveButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &EditCategoryViewController::cancelButtonClick);
    connect(m_addTokenButton, &QPushButton::clicked, this, &EditCategoryViewController::addTokenClick);
    connect(m_foreignCurrencyCheck, &QCheckBox::toggled, this, &EditCategoryViewController::foreignCurrencyClick);
    connect(m_currencyCombo, &QComboBox::currentIndexChanged, this, &EditCategoryViewController::currencyChange);
    connect(m_depreciableCtl, &QCheckBox::toggled, this, &EditCategoryViewController::depreciableChange);
    // Fires on Return or when the field loses the focus, not at each keystroke; saveButtonClick
    // therefore reads the field once more.
    connect(m_percentCtl, &QLineEdit::editingFinished, this, &EditCategoryViewController::deprChange);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(platform::localized("Name:"), m_nameCtl);
    form->addRow(platform::localized("Description:"), m_descCtl);
    form->addRow(platform::localized("Tags:"), m_tokenArea);
    auto *tagRow = new QHBoxLayout;
    tagRow->addWidget(m_tokenNamesPopup, 1);
    tagRow->addWidget(m_addTokenButton);
    form->addRow(QString(), tagRow);
    form->addRow(platform::localized("Type:"), m_typeNamesPopup);
    auto *currencyRow = new QHBoxLayout;
    currencyRow->addWidget(m_foreignCurrencyCheck);
    currencyRow->addWidget(m_currencyCombo, 1);
    currencyRow->addWidget(m_flagImageView);
    form->addRow(QString(), currencyRow);
    auto *depRow = new QHBoxLayout;
    depRow->addWidget(m_depreciableCtl);
    depRow->addSpacing(12);
    depRow->addWidget(m_depLabel);
    depRow->addWidget(m_percentCtl);
    depRow->addStretch(1);
    form->addRow(QString(), depRow);
    form->addRow(QString(), m_hiddenCategory);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_titleLabel);
    layout->addLayout(form);
    layout->addWidget(m_errorLabel);
    layout->addLayout(buttons);
    // With the width fixed, a growing tag area or error message changes only the height of the
    // form.
    setFixedWidth(460);
}

void EditCategoryViewController::buildMenus()
{
    NWData &store = NWData::shared();
    const QLX_ModelPtr &model = store.appData();
    m_tokenNamesPopup->clear();
    m_typeNamesPopup->clear();
    // Takes index 0, so real types start at 1; that is why setValues and saveButtonClick test for
    // an index above 0.
    m_typeNamesPopup->addItem(platform::localized("(no type selected)"));
    if (model) {
        for (const QLX_TagsPtr &tag : model->tags())
            m_tokenNamesPopup->addItem(tag->name().value_or(QString()));
        for (const QLX_TypePtr &type : model->types())
            m_typeNamesPopup->addItem(type->name().value_or(QString()), type->ID().value_or(QString()));
    }
    m_addTokenButton->setEnabled(m_tokenNamesPopup->count() > 0);
    m_tokenObjectArray.clear();
    m_tokenFieldArray.clear();
    m_tokenField->setObjectValue(m_tokenFieldArray);

    QList<std::shared_ptr<QLX_Currency>> currencies = store.supportedCurrencies().values();
    std::sort(currencies.begin(), currencies.end(),
              [](const auto &a, const auto &b) { return a->FullName() < b->FullName(); });
    {
        // Filling the menu would choose its first currency and show that flag: a category
        // that is not foreign shows no currency until "Foreign currency" is ticked.
        const QSignalBlocker quiet(m_currencyCombo);
        m_currencyCombo->clear();
        // A currency with FullName "Euro" and Symbol "€" reads "Euro - €"; the ShortName kept as
        // item data is what the category stores and what setValues searches for.
        for (const auto &currency : currencies)
            m_currencyCombo->addItem(QStringLiteral("%1 - %2").arg(currency->FullName(), currency->Symbol()),
                                     currency->ShortName());
        m_currencyCombo->setCurrentIndex(-1);
    }
    // With the combo's signals blocked currencyChange did not run, so the flag is cleared by hand.
    CurrencyFlag::show(m_flagImageView, QString());

    const bool foreign = store.supportsForeignCurrencies();
    m_foreignCurrencyCheck->setVisible(foreign);
    m_currencyCombo->setVisible(foreign);
    m_flagImageView->setVisible(foreign);
    if (!foreign)
        m_flagImageView->clear();
    m_currencyCombo->setEnabled(false);
}

// Fills the form from record(), or sets it up for adding when there is none. It runs on an editor
// whose menus buildMenus has just filled, with the type at its first entry and no currency chosen,
// so the adding branch can return without touching them.
void EditCategoryViewController::setValues()
{
    m_depLabel->hide();
    m_percentCtl->hide();
    m_depreciationRate = 0.0;
    m_isDepreciable = false;
    m_hiddenCategory->setChecked(false);
    m_percentCtl->clear();
    deprChange();

    const QLX_CategoryPtr r = record();
    if (!r) {
        m_titleLabel->setText(m_isAssetCategory ? platform::localized("Add a new Asset Category")
                                                : platform::localized("Add a new Liability Category"));
        m_nameCtl->clear();
        m_descCtl->clear();
        return;
    }
    m_titleLabel->setText(m_isAssetCategory ? platform::localized("Edit Asset Category")
                                            : platform::localized("Edit Liability Category"));
    m_nameCtl->setText(r->categoryName().value_or(QString()));
    m_descCtl->setText(r->desc().value_or(QString()));
    const QString typeID = r->TypeID().value_or(QString());
    if (!typeID.isEmpty()) {
        // A type that is not in the menu gives -1 and leaves "(no type selected)" standing.
        const int index = m_typeNamesPopup->findData(typeID);
        if (index > 0)
            m_typeNamesPopup->setCurrentIndex(index);
    }
    m_hiddenCategory->setChecked(r->isHidden());
    if (r->isForeignCurrency()) {
        m_foreignCurrencyCheck->setChecked(true);
        m_currencyCombo->setEnabled(true);
        const int index = m_currencyCombo->findData(r->currency().value_or(QString()));
        if (index >= 0)
            m_currencyCombo->setCurrentIndex(index);
        // Called outright because a code missing from the menu leaves the index at -1 and emits no
        // signal; the flag is then empty, and Save asks for a currency.
        currencyChange();
    } else {
        m_foreignCurrencyCheck->setChecked(false);
        m_currencyCombo->setEnabled(false);
        m_flagImageView->clear();
    }
    m_isDepreciable = r->isDepreciable();
    // Ticking the box runs depreciableChange while the rate is still 0; the lines below then read
    // the record's rate and show it instead.
    m_depreciableCtl->setChecked(m_isDepreciable);
    if (m_isDepreciable) {
        m_depreciationRate = r->depreciationRate().value_or(0.0);
        m_depLabel->show();
        m_percentCtl->show();
        NumberField::show(m_percentCtl, PercentText::write(m_depreciationRate));
    }
    const QLX_ModelPtr &model = NWData::shared().appData();
    m_tokenObjectArray.clear();
    m_tokenFieldArray.clear();
    if (model) {
        // Follows the order of the record's own tag IDs; an ID that matches no tag in the store is
        // left out.
        for (const QString &id : r->tags()) {
            for (const QLX_TagsPtr &tag : model->tags()) {
                if (tag->ID() == id) {
                    m_tokenObjectArray.append(tag);
                    m_tokenFieldArray.append(tag->name().value_or(QString()));
                    break;
                }
            }
        }
    }
    m_tokenField->setObjectValue(m_tokenFieldArray);
    m_tokenField->setCategoryTags(m_tokenObjectArray);
    // Set before the popover shows: it opens tall enough for every tag.
    fitEnclosingPopover(this);
}

// Brings the object and name lists into line with what the token field shows: tokens removed there
// go first, then hand-typed ones join. Without a model the removals stand and nothing is added.
void EditCategoryViewController::updateTagFieldValues()
{
    const QStringList tokens = m_tokenField->objectValue();
    // Runs backwards because removeAt moves the later items down: taking B out of A, B, C puts C
    // at index 1, and C has been checked by then. Counting up would skip it.
    for (int i = int(m_tokenObjectArray.size()) - 1; i >= 0; --i) {
        const QString name = m_tokenObjectArray.at(i)->name().value_or(QString());
        if (!tokens.contains(name)) {
            m_tokenObjectArray.removeAt(i);
            m_tokenFieldArray.removeAll(name);
        }
    }
    // A token typed by hand joins when it is the name of one of the store's tags; any other
    // typed text is no tag and stays out of the category.
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (!model)
        return;
    for (const QString &token : tokens) {
        // Skips tokens already held, which also keeps a tag typed twice from joining twice, as its
        // first pass put the name in the list.
        if (m_tokenFieldArray.contains(token))
            continue;
        for (const QLX_TagsPtr &tag : model->tags()) {
            if (tag->name() == token) {
                m_tokenObjectArray.append(tag);
                m_tokenFieldArray.append(token);
                break;
            }
        }
    }
    m_tokenField->setCategoryTags(m_tokenObjectArray);
}

void EditCategoryViewController::addTokenClick()
{
    if (m_tokenNamesPopup->currentIndex() < 0)
        return;
    const QString name = m_tokenNamesPopup->currentText();
    // Syncing first lets a tag that was removed by hand be added again: its name leaves
    // m_tokenFieldArray, so the duplicate check below no longer finds it.
    updateTagFieldValues();
    if (m_tokenFieldArray.contains(name))
        return;
    const QLX_ModelPtr &model = NWData::shared().appData();
    if (!model)
        return;
    for (const QLX_TagsPtr &tag : model->tags()) {
        if (tag->name() == name) {
            m_tokenObjectArray.append(tag);
            break;
        }
    }
    m_tokenField->setCategoryTags(m_tokenObjectArray);
    m_tokenFieldArray.append(name);
    m_tokenField->setObjectValue(m_tokenFieldArray);
}

// Setting the index to -1 also empties the flag, through currencyChange.
void EditCategoryViewController::foreignCurrencyClick()
{
    const bool foreign = m_foreignCurrencyCheck->isChecked();
    m_currencyCombo->setEnabled(foreign);
    // Ticked, the menu starts on no currency (never on the list's first, which one click on
    // Save would store): Save asks for one. Unticked, none, as the category has none.
    if (!foreign)
        m_currencyCombo->setCurrentIndex(-1);
}

void EditCategoryViewController::currencyChange()
{
    CurrencyFlag::show(m_flagImageView,
                       m_currencyCombo->currentIndex() < 0 ? QString() : m_currencyCombo->currentData().toString());
}

// The rate outlives an untick: ticking again shows the last one read, while Save stores 0 for an
// unticked box. Refused text is left in the field so that it can be corrected.
void EditCategoryViewController::depreciableChange()
{
    m_isDepreciable = m_depreciableCtl->isChecked();
    m_depLabel->setVisible(m_isDepreciable);
    m_percentCtl->setVisible(m_isDepreciable);
    if (m_isDepreciable && !m_depreciationUnread)
        NumberField::show(m_percentCtl, PercentText::write(m_depreciationRate));
}

void EditCategoryViewController::deprChange()
{
    // Text that is not a rate keeps the last rate read and is shown as wrong; it is never
    // taken for 0.
    // Left as it showed the rate, the field keeps the rate itself, not its rounded text.
    const NumberEntry::Taken rate = NumberField::take(m_percentCtl, &PercentText::interpret);
    // Only a number replaces the rate, and only a refused entry makes Save stop; an entry that is
    // neither leaves the rate as it was.
    m_depreciationUnread = rate.refused();
    if (rate.isNumber())
        m_depreciationRate = rate.number;
}

void EditCategoryViewController::showError(const QString &text)
{
    // The form grows by the message's lines rather than squeezing the fields.
    m_errorLabel->showMessage(text);
}

// Runs every check before noteBefore, so refused input leaves the store's categories untouched.
// After that the record is changed in place, and the outcome of the save arrives in the callback
// at the end.
void EditCategoryViewController::saveButtonClick()
{
    if (m_saving)
        return;
    m_errorLabel->hide();
    NWData &store = NWData::shared();
    const QLX_ModelPtr &model = store.appData();
    if (!model)
        return;
    const QString name = m_nameCtl->text();
    if (m_isDepreciable) {
        // A click that leaves the focus in the rate field emits no editingFinished, so the text is
        // read again here.
        deprChange();
        if (m_depreciationUnread) {
            showError(platform::localized("ERROR: The rate per new monthly record is not a number."));
            return;
        }
    }

    if (m_foreignCurrencyCheck->isChecked() && m_currencyCombo->currentIndex() < 0) {
        showError(platform::localized("ERROR: Choose the currency of the category."));
        return;
    }

    QLX_CategoryPtr r = record();
    // Names are compared within one side only, so an asset and a liability may share one.
    const QList<QLX_CategoryPtr> &side = m_isAssetCategory ? model->assetscat() : model->liabilitycat();
    const QString refusal = EditorNameCheck::check(
        name,
        EditorNameCheck::otherNames(side, r, [](const QLX_CategoryPtr &c) { return c->categoryName().value_or(QString()); }),
        platform::localized("A category name cannot be empty!"),
        platform::localized("A category with the same name already exists!"));
    if (!refusal.isEmpty()) {
        showError(refusal);
        return;
    }

    // Has to precede the insert and the setters, which change what it notes; r is still null for
    // an added category.
    m_unsaved.noteBefore(r);
    if (!r) {
        r = m_isAssetCategory ? store.insertNewAssetCategory(name, m_descCtl->text())
                              : store.insertNewLiabilityCategory(name, m_descCtl->text());
        // Kept as the edited category: a retry after a failed save changes it, not a second one.
        if (m_isAssetCategory)
            m_assetRecord = r;
        else
            m_liabilityRecord = r;
        // First in its list: every other category moves down one place.
        for (const QLX_CategoryPtr &category : m_isAssetCategory ? model->assetscat() : model->liabilitycat())
            category->setSortOrder(category->sortOrder() + 1);
        // Set after the loop, so the new category ends at 0 even if the loop counted it in: others
        // at 0, 1, 2 become 1, 2, 3 with the new one ahead of them.
        r->setSortOrder(0);
    }

    r->setCategoryName(name);
    r->setDesc(m_descCtl->text());
    updateTagFieldValues();
    // Only tags and types the store still holds: one deleted while this editor stood open
    // (from another screen) must not come back through its Save.
    QStringList ids;
    for (const QLX_TagsPtr &tag : std::as_const(m_tokenObjectArray)) {
        const QString id = tag->ID().value_or(QString());
        if (store.getTag(id))
            ids.append(id);
    }
    if (!ids.isEmpty())
        r->setTags(ids);
    else if (!r->tags().isEmpty())
        r->clearTags();
    r->setIsHidden(m_hiddenCategory->isChecked());
    const QString typeID = m_typeNamesPopup->currentIndex() > 0 ? m_typeNamesPopup->currentData().toString() : QString();
    r->setTypeID(!typeID.isEmpty() && store.getType(typeID) ? typeID : QString());
    if (m_foreignCurrencyCheck->isChecked() && m_currencyCombo->currentIndex() >= 0) {
        r->setIsForeignCurrency(true);
        r->setCurrency(m_currencyCombo->currentData().toString());
    } else {
        // Unticking drops a currency stored earlier, so no code is left on a category that is not
        // foreign.
        r->setIsForeignCurrency(false);
        r->setCurrency(QString());
    }
    r->setIsDepreciable(m_isDepreciable);
    r->setDepreciationRate(m_isDepreciable ? m_depreciationRate : 0.0);

    // Set before the call: if the callback ran at once, setting it afterwards would undo the reset
    // and leave Save blocked.
    m_saving = true;
    QPointer<EditCategoryViewController> self(this);
    SaveProgress::saveWithProgress(this,
                                   m_isAssetCategory ? QStringLiteral("AssetCategorySave")
                                                     : QStringLiteral("LiabilityCategorySave"),
                                   [self](const QString &error) {
                                       // The save's notification can close the popover, so the
                                       // editor may be gone by the time the result arrives.
                                       if (!self)
                                           return;
                                       self->m_saving = false;
                                       // An empty error means success. After a failure m_unsaved
                                       // is not told of a save, so closing the form can still undo
                                       // the change, and Save can be tried again.
                                       if (error.isEmpty())
                                           self->m_unsaved.saved();
                                       else
                                           self->showError(SaveProgress::failureText(error));
                                   });
}

// Puts the record back before closing. The close can reach popoverWillClose again through the
// block set in openEditor, and m_unsaved then decides whether anything is left to undo.
void EditCategoryViewController::cancelButtonClick()
{
    popoverWillClose();
    closeEnclosingPopover(this);
}

// Undoes changes that no save has confirmed. While a save is running nothing is put back, as its
// outcome is not known yet.
void EditCategoryViewController::popoverWillClose()
{
    NWData &store = NWData::shared();
    const QLX_ModelPtr &model = store.appData();
    if (m_saving || !model)
        return;
    // For an added category the block deletes it first and then lowers the rest, so others at 1,
    // 2, 3 return to 0, 1, 2.
    const bool putBack = m_unsaved.putBack(m_isAssetCategory ? m_assetRecord : m_liabilityRecord,
                                           [&](const QLX_CategoryPtr &added) {
                                               if (m_isAssetCategory)
                                                   store.deleteAssetCategory(added);
                                               else
                                                   store.deleteLiabilityCategory(added);
                                               // The others move back up the place it took.
                                               for (const QLX_CategoryPtr &category :
                                                    m_isAssetCategory ? model->assetscat() : model->liabilitycat())
                                                   category->setSortOrder(category->sortOrder() - 1);
                                           });
    // CategoryViewController listens for this name and reloads, so its list shows the restored
    // values; with nothing put back no reload is asked for.
    if (putBack)
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("dataReFetched"));
}
