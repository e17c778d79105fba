/*
 * Builds the results window, loads its stored options and shows one row for each result. The
 * constructor builds the widgets, sets up the pointers and connects the handlers before it runs
 * Form_Load, so the widget changes the load makes reach the connected handlers. beginResults
 * clears the old results and keeps the run folder. appendRow and updateRow keep m_rows and the
 * tree's top-level items in step by index. saveOptions turns the radio buttons and the text box
 * into the options that a save uses.
 */
#include "ui/results/Form2.h"

#include "engine/AppSettings.h"
#include "engine/RunFolder.h"
#include "platform/ErrorTrap.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/look/FaceColouring.h"
#include "ui/look/PointerConvention.h"
#include "ui/look/PointerFiles.h"
#include "ui/look/ProgramIcon.h"

#include <QBrush>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeWidget>

namespace {
// Rows whose reduced file is larger than the input are shown in this colour.
const QColor kGrewColour(0xb0, 0x10, 0x10);
} // namespace

Form2::Form2(Services& services, QWidget* parent)
    : QWidget(parent,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_services(services)
    , m_endProgram([] { QCoreApplication::quit(); })
{
    setObjectName(QStringLiteral("Form2"));
    setFixedSize(536, 457); // 8040 x 6855 twips
    m_ui = buildForm2Widgets(this);
    setUpPointerConvention();
    connectHandlers();
    Form_Load();
}

Form2::~Form2() = default;

void Form2::Form_Load()
{
    ErrorTrap trap(m_services.dialogs, this, QStringLiteral("Form2.Form_Load"));
    AppSettings settings(m_services.settings);
    trap.step([&] { applyFaceColour(this); });
    trap.step([&] {
        setWindowTitle(QStringLiteral("Velmora"));
        setWindowIcon(programIcon());
    });
    trap.step([&] {
        if (const auto hand = loadHandPointer(m_services.folders.programFolder()))
            m_pointer->setHandPointer(*hand);
    });
    trap.step([&] {
        // The handlers are already connected, so this setText fires textChanged and writes the
        // shown folder, which may be the default, back to the settings.
        m_ui.Text1->setText(settings.outputFolder(SaveRules::defaultOutputFolder(m_services.folders)));
    });
    trap.step([&] {
        // Option3 is checked first as the default. A stored true for option1 or option2 then
        // checks that button.
        m_ui.Option3->setChecked(true);
        if (AppSettings::readsAsTrue(settings.option1()))
            m_ui.Option1->setChecked(true);
        if (AppSettings::readsAsTrue(settings.option2()))
            m_ui.Option2->setChecked(true);
    });
    // Frame1 is enabled only while Option1 is checked, both here and in optionClicked.
    trap.step([&] { m_ui.Frame1->setEnabled(m_ui.Option1->isChecked()); });
}

void Form2::setUpPointerConvention()
{
    m_pointer = new PointerConvention(this);
    // Only the three push buttons get the hand pointer. The list's viewport is listed apart from
    // the list because the items are drawn on that child widget.
    for (QWidget* button : { m_ui.PushButton6, m_ui.PushButton7, m_ui.PushButton8 })
        m_pointer->addHandWidget(button);
    for (QWidget* plain : std::initializer_list<QWidget*> { this, m_ui.Frame1, m_ui.Frame3, m_ui.Frame5,
             m_ui.ListView1, m_ui.ListView1->viewport(), m_ui.Text1 })
        m_pointer->addPlainWidget(plain);
}

void Form2::connectHandlers()
{
    connect(m_ui.Option1, &QRadioButton::clicked, this, [this] { optionClicked(); });
    connect(m_ui.Option2, &QRadioButton::clicked, this, [this] { optionClicked(); });
    connect(m_ui.Text1, &QLineEdit::textChanged, this,
        [this](const QString& text) { AppSettings(m_services.settings).setOutputFolder(text); });
    connect(m_ui.PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Click(); });
    connect(m_ui.PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Click(); });
    connect(m_ui.PushButton8, &QPushButton::clicked, this, [this] { PushButton8_Click(); });
}

void Form2::optionClicked()
{
    AppSettings settings(m_services.settings);
    settings.setOption1(m_ui.Option1->isChecked());
    // Both options are stored on every click, whichever button was pressed.
    settings.setOption2(m_ui.Option2->isChecked());
    m_ui.Frame1->setEnabled(m_ui.Option1->isChecked());
}

void Form2::clearResults()
{
    m_ui.ListView1->clear();
    // Both are cleared together, so that each row index stays equal to its item index.
    m_rows.clear();
}

void Form2::beginResults(std::shared_ptr<RunFolder> folder)
{
    clearResults();
    m_folder = std::move(folder);
}

void Form2::appendRow(const ResultRow& row)
{
    m_rows.append(row);
    // The empty item is added first, so that showRow finds it at the new row's index.
    new QTreeWidgetItem(m_ui.ListView1);
    showRow(static_cast<int>(m_rows.size() - 1));
}

void Form2::updateRow(int index, const ResultRow& row)
{
    // An index outside the rows is ignored, not reported.
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index] = row;
    showRow(index);
}

void Form2::showRow(int index)
{
    QTreeWidgetItem* item = m_ui.ListView1->topLevelItem(index);
    const ResultRow& row = m_rows.at(index);
    item->setText(0, row.inputPath);
    item->setText(1, row.sizeBefore);
    item->setText(2, row.sizeAfter);
    // A row with no size after that is not reduced gets no tip. Every other row gets
    // resultToolTip, including a reduced row that has no size after.
    const QString tip = row.sizeAfter.isEmpty() && !row.reduced ? QString() : resultToolTip(row);
    const bool grew = resultGrew(row);
    for (int column = 0; column < 3; ++column) {
        item->setToolTip(column, tip);
        // The empty brush restores the default colour, so a row that no longer grew loses the
        // grown colour.
        item->setForeground(column, grew ? QBrush(kGrewColour) : QBrush());
    }
}

QStringList Form2::mColFiles() const
{
    QStringList files;
    for (const ResultRow& row : m_rows)
        files.append(row.reducedPath);
    return files;
}

SaveOptions Form2::saveOptions() const
{
    SaveOptions options;
    options.destination
        = m_ui.Option2->isChecked() ? SaveDestination::OriginalFolder : SaveDestination::ChosenFolder;
    options.naming = m_ui.Option4->isChecked() ? SaveNaming::KeepName : SaveNaming::Reduced;
    options.outputFolder = m_ui.Text1->text();
    return options;
}

void Form2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window is centred only on the first show that has a screen. Later shows keep wherever
    // the window was.
    if (m_centred || !screen())
        return;
    m_centred = true;
    move(screen()->availableGeometry().center() - rect().center());
}
