#pragma once

#include "model/QLX_Category.h"
#include "model/QLX_Tags.h"
#include "model/UnsavedEdit.h"

#include "widgets/ErrorLine.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;

class QLabel;
class QLineEdit;
class QPushButton;
class TokenField;
class TokenFieldArea;

// The form that adds or changes a category of either side: name, description, tags (tokens
// added from a list of the store's tags), type, foreign currency with its flag, depreciation
// rate and the hidden flag. Save checks the name, writes the category (inserting a new one
// first in its list), saves the store and posts "dataReFetched" then "AssetCategorySave" or
// "LiabilityCategorySave"; the list screens then close the popover. A failed save keeps
// the form open with the reason, and the changes (and a new category) in memory, so that
// Save can be pressed again.
class EditCategoryViewController : public QWidget {
    Q_OBJECT
public:
    explicit EditCategoryViewController(QWidget *parent = nullptr);

    bool isAssetCategory() const { return m_isAssetCategory; }
    void setIsAssetCategory(bool asset) { m_isAssetCategory = asset; }
    QLX_CategoryPtr assetRecord() const { return m_assetRecord; }
    void setAssetRecord(QLX_CategoryPtr record) { m_assetRecord = std::move(record); }
    QLX_CategoryPtr liabilityRecord() const { return m_liabilityRecord; }
    void setLiabilityRecord(QLX_CategoryPtr record) { m_liabilityRecord = std::move(record); }

    // Fills the form from the side's record (or empties it for a new category).
    void setValues();
    void saveButtonClick();
    void cancelButtonClick();
    // The editor's popover is closing. A save the disk refused left this editor's change in
    // memory, which matches no file: the next save of anything else would write the category
    // the user has just given up. It is taken back out, the category as the file has it. A
    // save still running decides for itself.
    void popoverWillClose();
    // Adds the tag chosen in the tag list as a token (once).
    void addTokenClick();
    // Drops the chosen tags whose tokens the user removed from the field, and takes the
    // tags whose names the user typed.
    void updateTagFieldValues();
    void foreignCurrencyClick();
    void currencyChange();
    void depreciableChange();
    void deprChange();

    double depreciationRate() const { return m_depreciationRate; }
    // The rate's field holds text that is not a number: marked, and Save refuses.
    bool isDepreciationRateUnread() const { return m_depreciationUnread; }
    const QList<QLX_TagsPtr> &tokenObjectArray() const { return m_tokenObjectArray; }
    const QStringList &tokenFieldArray() const { return m_tokenFieldArray; }

    QLabel *titleLabel() const { return m_titleLabel; }
    QLineEdit *categoryNameCtl() const { return m_nameCtl; }
    QLineEdit *categoryDescCtl() const { return m_descCtl; }
    ErrorLine *errorLabel() const { return m_errorLabel; }
    TokenField *tokenField() const { return m_tokenField; }
    TokenFieldArea *tokenArea() const { return m_tokenArea; }
    QComboBox *tokenNamesPopup() const { return m_tokenNamesPopup; }
    QPushButton *addTokenButton() const { return m_addTokenButton; }
    QComboBox *typeNamesPopup() const { return m_typeNamesPopup; }
    QCheckBox *foreignCurrencyCheck() const { return m_foreignCurrencyCheck; }
    QComboBox *currencyCombo() const { return m_currencyCombo; }
    QLabel *flagImageView() const { return m_flagImageView; }
    QCheckBox *depreciableCtl() const { return m_depreciableCtl; }
    QLabel *depLabel() const { return m_depLabel; }
    QLineEdit *percentCtl() const { return m_percentCtl; }
    QCheckBox *hiddenCategory() const { return m_hiddenCategory; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    void buildView();
    void buildMenus();
    void showError(const QString &text);
    QLX_CategoryPtr record() const { return m_isAssetCategory ? m_assetRecord : m_liabilityRecord; }

    bool m_isAssetCategory = true;
    QLX_CategoryPtr m_assetRecord;
    QLX_CategoryPtr m_liabilityRecord;
    QList<QLX_TagsPtr> m_tokenObjectArray;
    QStringList m_tokenFieldArray;
    bool m_isDepreciable = false;
    double m_depreciationRate = 0.0;
    bool m_depreciationUnread = false;
    bool m_saving = false;
    UnsavedEdit<QLX_Category> m_unsaved;

    QLabel *m_titleLabel = nullptr;
    QLineEdit *m_nameCtl = nullptr;
    QLineEdit *m_descCtl = nullptr;
    ErrorLine *m_errorLabel = nullptr;
    TokenFieldArea *m_tokenArea = nullptr;
    TokenField *m_tokenField = nullptr;
    QComboBox *m_tokenNamesPopup = nullptr;
    QPushButton *m_addTokenButton = nullptr;
    QComboBox *m_typeNamesPopup = nullptr;
    QCheckBox *m_foreignCurrencyCheck = nullptr;
    QComboBox *m_currencyCombo = nullptr;
    QLabel *m_flagImageView = nullptr;
    QCheckBox *m_depreciableCtl = nullptr;
    QLabel *m_depLabel = nullptr;
    QLineEdit *m_percentCtl = nullptr;
    QCheckBox *m_hiddenCategory = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
