// The category editor: its name rule, what it writes into the category and the data file,
// and a retry after a failed save.
#include "CategoriesFixture.h"

#include "categories/EditCategoryViewController.h"
#include "categories/PercentText.h"
#include "records/RecordEditorModel.h"
#include "widgets/NumberFieldMark.h"
#include "widgets/TokenField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

// Drives the category editor the way a user would, by setting its fields and clicking Save, then
// compares the error line, the record in the store and the JSON in the data file. editorFor opens
// an editor on the asset or liability side, where a null record means a new category, and save
// turns the outcome into a string that a test can compare. The tests share the fixture's store,
// its folder and m_posted, the list of posted notification names by which save knows that an
// answer has come. The percent text test stands apart and needs none of these.
class CategoryEditor : public CategoriesFixture {
protected:
    // The side and the record are set before setValues, because the fields are filled from them.
    // Tests change fields only on the returned editor, so their edits are not overwritten.
    std::unique_ptr<EditCategoryViewController> editorFor(bool asset, const QLX_CategoryPtr &record)
    {
        auto editor = std::make_unique<EditCategoryViewController>();
        editor->setIsAssetCategory(asset);
        if (asset)
            editor->setAssetRecord(record);
        else
            editor->setLiabilityRecord(record);
        editor->setValues();
        return editor;
    }

    // Saves and waits for the answer: "" after a save, else the error line's text.
    QString save(EditCategoryViewController &editor)
    {
        // Counted before the click, since an earlier save in the same test has already left a
        // "dataReFetched" in the list. With one there, the wait is for a second; waiting for its
        // mere presence would end at once.
        const qsizetype before = m_posted.count("dataReFetched");
        editor.saveButtonClick();
        // A refused name or rate shows its error during the click and posts nothing to wait for,
        // so the text is returned right away.
        if (!editor.errorLabel()->isHidden())
            return editor.errorLabel()->text();
        testsupport::waitUntil([&] { return m_posted.count("dataReFetched") > before; });
        // The error line is read again after the wait, as a save can also fail after the click has
        // returned.
        return editor.errorLabel()->isHidden() ? QString() : editor.errorLabel()->text();
    }
};

TEST_F(CategoryEditor, NamesMustBeFilledAndUniqueOnTheirOwnSideOnly)
{
    addAsset("Cash");
    addLiability("Loan");
    addAsset(" Home");
    // An empty error means that the save must succeed.
    struct Case {
        bool asset;
        const char *name;
        const char *error;
    } cases[] = {
        {true, "   ", "A category name cannot be empty!"},
        {true, "Cash", "A category with the same name already exists!"},
        {true, " Home", "A category with the same name already exists!"},
        {true, "Loan", ""},
        {false, "Cash", ""},
    };
    // The cases run in order on one store, so each accepted category stays for those after it: the
    // asset "Loan" is there when the liability "Cash" is tried.
    for (const Case &c : cases) {
        auto editor = editorFor(c.asset, nullptr);
        editor->categoryNameCtl()->setText(QString::fromUtf8(c.name));
        EXPECT_EQ(save(*editor), QString::fromUtf8(c.error)) << c.name;
    }
    // Renaming "Cash" to " Home" is refused beside the other " Home"; its own name passes.
    auto cash = store().appData()->assetscat().at(0);
    // Index 0 is still "Cash" after the loop, because an added category goes to the end of the
    // stored list.
    auto rename = editorFor(true, cash);
    rename->categoryNameCtl()->setText(" Home");
    EXPECT_EQ(save(*rename), "A category with the same name already exists!");
    // The same editor goes on after the refusal. The duplicate check has to skip the record being
    // edited, or "Cash" would clash with itself.
    rename->categoryNameCtl()->setText("Cash");
    EXPECT_EQ(save(*rename), "");
}

TEST_F(CategoryEditor, ANameWithOuterSpacesSavesUnchangedAndTheNewCategoryComesFirst)
{
    addAsset("Old");
    auto editor = editorFor(true, nullptr);
    EXPECT_EQ(editor->titleLabel()->text(), "Add a new Asset Category");
    editor->categoryNameCtl()->setText(" Cash ");
    ASSERT_EQ(save(*editor), "");
    ASSERT_TRUE(waitForPosted("AssetCategorySave"));
    // Listeners are told of the refreshed data first and of the saved category directly after. The
    // save helper returns on the first of the two, so the second has its own wait above.
    EXPECT_EQ(m_posted.indexOf("AssetCategorySave"), m_posted.indexOf("dataReFetched") + 1);
    auto cash = editor->assetRecord();
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->categoryName(), " Cash ");
    EXPECT_EQ(cash->sortOrder(), 0);
    // First place comes from sortOrder and not from the position in the list: "Old" stays at index
    // 0 but now has order 1, behind the new category's 0.
    EXPECT_EQ(store().appData()->assetscat().at(0)->sortOrder(), 1);

    // Saved again unchanged: its own name is no duplicate.
    auto again = editorFor(true, cash);
    EXPECT_EQ(save(*again), "");
    EXPECT_EQ(cash->categoryName(), " Cash ");
}

TEST_F(CategoryEditor, WritesTagsTypeCurrencyAndRateAsTheFileExpects)
{
    auto home = store().insertNewTag("Home", "", "GREEN");
    auto type = store().insertNewType("Property", "");
    auto house = addAsset("House");
    // The record refers to its tag and type by ID, while the editor is expected to show their
    // names.
    house->setTags({*home->ID()});
    house->setTypeID(*type->ID());
    house->setIsForeignCurrency(true);
    house->setCurrency("EUR");

    auto editor = editorFor(true, house);
    EXPECT_EQ(editor->tokenField()->objectValue(), QStringList{"Home"});
    EXPECT_EQ(editor->typeNamesPopup()->currentText(), "Property");
    EXPECT_TRUE(editor->foreignCurrencyCheck()->isChecked());
    // Stays -1 if no entry has the expected text, which the check after the loop then reports.
    int bitcoin = -1;
    for (int i = 0; i < editor->currencyCombo()->count(); ++i)
        if (editor->currencyCombo()->itemText(i) == "Bitcoin - B")
            bitcoin = i;
    EXPECT_GE(bitcoin, 0) << "the currency menu names each currency with its symbol";

    editor->tokenField()->setObjectValue({});
    // The first entry of the type menu stands for no type, so the stored type_id must end up
    // empty.
    editor->typeNamesPopup()->setCurrentIndex(0);
    editor->foreignCurrencyCheck()->setChecked(false);
    editor->depreciableCtl()->setChecked(true);
    editor->percentCtl()->setText("12.5%");
    ASSERT_EQ(save(*editor), "");
    const QJsonObject stored = storedCategory("a_cat", "House");
    EXPECT_TRUE(stored.contains("tags"));
    // A category without tags keeps the key with a JSON null, neither dropping it nor writing an
    // empty array.
    EXPECT_TRUE(stored.value("tags").isNull());
    // The fallback "x" comes back when the key is missing or holds no string, so only a stored
    // empty string passes. The currency is checked the same way.
    EXPECT_EQ(stored.value("type_id").toString("x"), "");
    EXPECT_EQ(stored.value("currency").toString("x"), "");
    // The rate is stored as a fraction: "12.5%" becomes 12.5 / 100 = 0.125.
    EXPECT_DOUBLE_EQ(stored.value("depr_rate").toDouble(), 0.125);
}

TEST_F(CategoryEditor, AddingATagTokenTakesTheStoresTagOnce)
{
    store().insertNewTag("Home", "", "GREEN");
    store().insertNewTag("Car", "", "RED");
    auto editor = editorFor(true, nullptr);
    // Index 1 is "Car", the second tag inserted. The second click below adds the same token again
    // and must change nothing.
    editor->tokenNamesPopup()->setCurrentIndex(1);
    editor->addTokenClick();
    editor->addTokenClick();
    EXPECT_EQ(editor->tokenFieldArray(), QStringList{"Car"});
    ASSERT_EQ(editor->tokenField()->categoryTags().size(), 1);
    editor->categoryNameCtl()->setText("Van");
    ASSERT_EQ(save(*editor), "");
    // The record must hold the ID of the store's existing tag, not its name.
    EXPECT_EQ(editor->assetRecord()->tags(), QStringList{*store().appData()->tags().at(1)->ID()});
}

TEST_F(CategoryEditor, ARetryAfterAFailedSaveInsertsTheCategoryOnce)
{
    auto editor = editorFor(false, nullptr);
    editor->categoryNameCtl()->setText("Mortgage");
    // The data file's place is taken by a folder: the save fails.
    QDir(m_folder.path()).mkdir("quill.json");
    const QString error = save(*editor);
    // Said as the screens say it, with the system's reason after.
    EXPECT_TRUE(error.startsWith("The data could not be saved: ")) << error.toStdString();
    // The prefix alone would pass the check above, so the length shows that a reason really
    // follows it.
    EXPECT_GT(error.size(), QString("The data could not be saved: ").size());
    EXPECT_FALSE(editor->errorLabel()->isHidden());
    EXPECT_EQ(m_posted.count("LiabilityCategorySave"), 0);
    // The failed save leaves the category in memory. The retry has to write that same record, or
    // the list would grow to two.
    ASSERT_EQ(store().appData()->liabilitycat().size(), 1);

    // Frees the file's path again, so that the second click on the same editor can succeed.
    QDir(m_folder.path()).rmdir("quill.json");
    EXPECT_EQ(save(*editor), "");
    EXPECT_EQ(store().appData()->liabilitycat().size(), 1);
    EXPECT_EQ(names(store().appData()->liabilitycat()), QStringList{"Mortgage"});
}

TEST(PercentText, ReadsWithOrWithoutTheSignAndWritesOneDecimal)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // An unread text gives no value, which value_or turns into -1, so the comparison fails instead
    // of reading an empty optional.
    for (const char *text : {"12.5%", "12.5 %", "12.5", " 12.5% "})
        EXPECT_DOUBLE_EQ(PercentText::read(QString::fromUtf8(text), us).value_or(-1), 0.125) << text;
    EXPECT_FALSE(PercentText::read("twelve", us));
    // The sign without a number is no rate, and must not be read as zero.
    EXPECT_FALSE(PercentText::read("%", us));
    EXPECT_EQ(PercentText::write(0.1, us), "10.0%");
    const QLocale german(QLocale::German, QLocale::Germany);
    // The locale decides the decimal mark: in German "12,5 %" is 12.5 percent, thus 0.125.
    EXPECT_DOUBLE_EQ(PercentText::read("12,5 %", german).value_or(-1), 0.125);
}

TEST_F(CategoryEditor, TypedTokensJoinOnlyWhenTheyNameATag)
{
    auto home = store().insertNewTag("Home", "", "GREEN");
    auto editor = editorFor(true, nullptr);
    // "Home" is a tag in the store and "Holiday" is not. Saving drops the unknown one from the
    // record and from the field as well, and creates no tag ID for it.
    editor->tokenField()->setObjectValue({"Home", "Holiday"});
    editor->categoryNameCtl()->setText("Flat");
    ASSERT_EQ(save(*editor), "");
    EXPECT_EQ(editor->assetRecord()->tags(), QStringList{*home->ID()});
    EXPECT_EQ(editor->tokenFieldArray(), QStringList{"Home"});
}

TEST_F(CategoryEditor, ANewCategoryShowsNoCurrencyOrFlagUntilForeignIsTicked)
{
    auto editor = editorFor(true, nullptr);
    ASSERT_TRUE(editor->foreignCurrencyCheck()->isVisibleTo(editor.get()));
    // Makes sure the menu is filled, since an empty one would also have index -1 and prove nothing
    // below.
    ASSERT_GT(editor->currencyCombo()->count(), 10);
    EXPECT_FALSE(editor->foreignCurrencyCheck()->isChecked());
    EXPECT_FALSE(editor->currencyCombo()->isEnabled());
    EXPECT_EQ(editor->currencyCombo()->currentIndex(), -1);
    EXPECT_EQ(editor->currencyCombo()->currentText(), "");
    EXPECT_TRUE(editor->flagImageView()->pixmap().isNull());
    EXPECT_TRUE(editor->flagImageView()->text().isEmpty());

    // Ticked, the menu opens for a choice but starts on none (never the list's first,
    // Argentine peso): Save asks for a currency and stores nothing.
    editor->categoryNameCtl()->setText(QStringLiteral("Account abroad"));
    // click() sends the clicked signal as a user's press does; setChecked() would send only
    // toggled.
    editor->foreignCurrencyCheck()->click();
    EXPECT_TRUE(editor->currencyCombo()->isEnabled());
    EXPECT_EQ(editor->currencyCombo()->currentIndex(), -1);
    EXPECT_TRUE(editor->flagImageView()->pixmap().isNull());
    EXPECT_EQ(save(*editor), "ERROR: Choose the currency of the category.");
    // A refused new category leaves the editor without a record.
    EXPECT_EQ(editor->assetRecord(), nullptr);
    // A currency chosen shows its flag; unticked again, neither.
    editor->currencyCombo()->setCurrentIndex(editor->currencyCombo()->findData(QStringLiteral("CHF")));
    // Either a picture or a text counts as the flag, so the check fails only when both are empty.
    EXPECT_FALSE(editor->flagImageView()->pixmap().isNull() && editor->flagImageView()->text().isEmpty());
    editor->foreignCurrencyCheck()->click();
    EXPECT_EQ(editor->currencyCombo()->currentIndex(), -1);
    EXPECT_TRUE(editor->flagImageView()->pixmap().isNull());
    EXPECT_TRUE(editor->flagImageView()->text().isEmpty());

    // A category kept in euros shows the euro and its flag.
    auto savings = addAsset("Savings in Europe");
    savings->setIsForeignCurrency(true);
    savings->setCurrency("EUR");
    auto euro = editorFor(true, savings);
    // The entry's data holds the currency code, while its visible text is made of the name and
    // symbol.
    EXPECT_EQ(euro->currencyCombo()->currentData().toString(), "EUR");
    EXPECT_FALSE(euro->flagImageView()->pixmap().isNull() && euro->flagImageView()->text().isEmpty());
}

// A first start: no data file, no base currency chosen, no rate downloaded. A euro account
// and a bitcoin holding can be made at once; their amounts then ask for their rates.
TEST_F(CategoryEditor, WithNoDataFileAndNoRateACategoryCanBeMadeForeignInEurosAndBitcoin)
{
    openStore(); // over the same folder, which holds no data file yet
    // These three are the conditions the test is about, so it stops here if one does not hold.
    ASSERT_FALSE(QFile::exists(dataFilePath()));
    ASSERT_FALSE(store().appData()->baseCurrency());
    ASSERT_TRUE(store().exchangeRates().isEmpty());

    for (const char *code : {"EUR", "XBT"}) {
        SCOPED_TRACE(code);
        auto editor = editorFor(true, nullptr);
        ASSERT_TRUE(editor->foreignCurrencyCheck()->isVisibleTo(editor.get()));
        editor->categoryNameCtl()->setText(QStringLiteral("Held in %1").arg(QLatin1String(code)));
        editor->foreignCurrencyCheck()->click();
        const int index = editor->currencyCombo()->findData(QString::fromLatin1(code));
        // findData gives -1 for a code that is not in the menu, and selecting -1 would only clear
        // the choice.
        ASSERT_GE(index, 0);
        editor->currencyCombo()->setCurrentIndex(index);
        ASSERT_EQ(save(*editor), "");
        EXPECT_EQ(storedCategory("a_cat", QStringLiteral("Held in %1").arg(QLatin1String(code))).value("currency"),
                  QString::fromLatin1(code));
    }

    // With no rate known, each amount waits for its rate instead of counting as the base.
    RecordEditorModel model(store());
    model.setValuesForNWLog(nullptr);
    // The two rows are the two categories saved above, each given an amount of 2.
    for (int row = 0; row < 2; ++row) {
        model.applyValueEdit(RecordEditorModel::Side::Assets, row, QStringLiteral("2"));
        EXPECT_TRUE(model.isUncounted(model.records(RecordEditorModel::Side::Assets)[row]));
    }
    // Counted as base currency, the two amounts would make 4; left out, the total is exactly 0.
    EXPECT_EQ(model.totalAssets(), 0.0);
}

// A rate that is not a number is marked and refused by Save; it is never taken as 0%.
TEST_F(CategoryEditor, ARateThatIsNotANumberIsRefused)
{
    auto car = addAsset("Car");
    car->setIsDepreciable(true);
    car->setDepreciationRate(0.15);
    auto editor = editorFor(true, car);
    editor->percentCtl()->setText("fifteen");
    EXPECT_EQ(save(*editor), "ERROR: The rate per new monthly record is not a number.");
    EXPECT_TRUE(editor->isDepreciationRateUnread());
    EXPECT_TRUE(NumberFieldMark::isShown(editor->percentCtl()));
    // The refused text must leave the old rate untouched, hence the exact comparison.
    EXPECT_EQ(car->depreciationRate(), 0.15);

    editor->percentCtl()->setText("20 %");
    ASSERT_EQ(save(*editor), "");
    // The mark has to go once a readable rate is saved, here 20 / 100 = 0.2.
    EXPECT_FALSE(NumberFieldMark::isShown(editor->percentCtl()));
    EXPECT_DOUBLE_EQ(storedCategory("a_cat", "Car").value("depr_rate").toDouble(), 0.2);
}

// The rate's label is read whole beside its field in the editor's fixed width.
TEST_F(CategoryEditor, TheDepreciationLabelIsWhole)
{
    auto car = addAsset("Car");
    car->setIsDepreciable(true);
    car->setDepreciationRate(0.15);
    auto editor = editorFor(true, car);
    // Lets the editor be shown and laid out as usual without a window appearing on the screen.
    editor->setAttribute(Qt::WA_DontShowOnScreen);
    editor->show();
    // Forces the layout to set the geometry now, as the widths below are read without waiting for
    // events.
    editor->layout()->activate();
    QLabel *label = editor->depLabel();
    ASSERT_TRUE(label->isVisible());
    // The room inside the label must be at least the width of its text in its own font, or the
    // text would be cut.
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_LE(label->geometry().right(), editor->percentCtl()->geometry().left());
    EXPECT_LE(editor->percentCtl()->geometry().right(), editor->width());
}
