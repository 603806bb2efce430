#include "ui/setup_dlg.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "balance/models.h"
#include "ui/drop_down_list.h"
#include "ui/limited_edit.h"
#include "ui/qt_translations.h"
#include "ui/tool_tips.h"
#include "ui/ui_text.h"

namespace ardevo::ui {
namespace {

constexpr int kHeaderEditIds[5] = {1014, 1016, 1020, 1022, 1027};

// Each label and the control it names, so a screen reader reads the label for the control.
constexpr int kBuddies[][2] = {
    {1001, 1000}, {1003, 1008}, {1004, 1009}, {1026, 1025}, {1005, 1010},
    {1006, 1011}, {1007, 1012}, {1015, 1014}, {1017, 1016}, {1021, 1020},
    {1023, 1022}, {1028, 1027}, {1029, 1019},
};

struct TextRow {
    int controlId;
    TextId textId;
};

constexpr TextRow kPortAndHeaderTexts[] = {
    {1002, 102}, {1001, 103}, {1003, 200}, {1004, 201}, {1026, 202},
    {1005, 203}, {1006, 204}, {1007, 205}, {1013, 206},
};

constexpr TextRow kToolTips[] = {
    {1008, 2000}, {1009, 2001}, {1025, 2003}, {1010, 2002},
    {1011, 2004}, {1012, 2005}, {1000, 2000},
};

constexpr TextRow kLabelPrinterTexts[] = {
    {1030, 118}, {1029, 119}, {1038, 120}, {1039, 131}, {1040, 115},
    {1037, 121}, {1031, 122}, {1035, 123}, {1036, 124}, {1034, 125},
};

void SetWindowText(QWidget* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    }
}

template <typename T>
T* Bind(const BuiltDialog& built, int id) {
    auto* control = qobject_cast<T*>(built.Control(id));
    Q_ASSERT(control != nullptr);
    return control;
}

}  // namespace

CSetupDlg::CSetupDlg(const SetupServices& services, QWidget* parent)
    : QDialog(parent), m_services(services), m_icon(), m_settings(*m_services.profile) {
    m_services = WithDefaults(m_services, m_settings);
    // Named as PNG, so that Qt does not load every image plugin to guess the format.
    for (const char* size : {"128-16", "128", "128-64", "128-256"}) {
        m_icon.addPixmap(QPixmap(QStringLiteral(":/ardevo/art/%1.png").arg(size), "PNG"));
    }
    // A top-level window of its own, with a caption and a close box but no minimise or
    // maximise box, and not resizable.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    m_built = BuildDialog(*this, MainDialogTemplate());
}

CSetupDlg::~CSetupDlg() = default;

int CSetupDlg::DoModal() {
    OnInitDialog();
    if (m_endedDuringInit) {
        return m_endResult;
    }
    // Not QDialog::exec(): that would make the window application-modal, and the boxes that
    // have no owner must leave it usable.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    loop.exec();
    return result();
}

void CSetupDlg::BindControls() {
    m_cbModel = Bind<DropDownList>(m_built, 1000);
    m_cbPort = Bind<DropDownList>(m_built, 1008);
    m_cbBaud = Bind<DropDownList>(m_built, 1009);
    m_cbDataBits = Bind<DropDownList>(m_built, 1025);
    m_cbParity = Bind<DropDownList>(m_built, 1010);
    m_cbStopBits = Bind<DropDownList>(m_built, 1011);
    m_cbHandshake = Bind<DropDownList>(m_built, 1012);
    for (std::size_t i = 0; i < m_edHeader.size(); ++i) {
        m_edHeader[i] = Bind<LimitedEdit>(m_built, kHeaderEditIds[i]);
    }
    m_grpHeader = Bind<QGroupBox>(m_built, 1013);
    m_grpLabelPrinter = Bind<QGroupBox>(m_built, 1030);
    m_grpPort = Bind<QGroupBox>(m_built, 1002);
    m_cbTemplate = Bind<DropDownList>(m_built, 1019);
    m_edLogoFile = Bind<LimitedEdit>(m_built, 1033);
    m_rbNoLogo = Bind<QRadioButton>(m_built, 1031);
    m_rbBuiltInLogo = Bind<QRadioButton>(m_built, 1035);
    m_rbOwnLogo = Bind<QRadioButton>(m_built, 1036);
    m_progress = Bind<QProgressBar>(m_built, 1041);
    for (const auto& pair : kBuddies) {
        Bind<QLabel>(m_built, pair[0])->setBuddy(m_built.Control(pair[1]));
    }
    for (QWidget* control : m_built.controls) {
        if (control->objectName().isEmpty() && qobject_cast<QLabel*>(control)) {
            control->setAccessibleName(QStringLiteral("ZOLM"));  // the logo shows the name
        }
    }
}

// The message map: every control that answers the user, in one place.
void CSetupDlg::ConnectMessageMap() {
    auto clicked = [this](int id, void (CSetupDlg::*handler)()) {
        connect(Bind<QPushButton>(m_built, id), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    // A user's pick in a list, even of the entry already shown; selecting from the program
    // does not come here.
    auto picked = [this](DropDownList* list, void (CSetupDlg::*handler)()) {
        connect(list, &QComboBox::activated, this, [this, handler] { (this->*handler)(); });
    };
    clicked(4, &CSetupDlg::OnChangeLanguage);
    clicked(1018, &CSetupDlg::OnGetHeader);
    clicked(1024, &CSetupDlg::OnSetHeader);
    picked(m_cbModel, &CSetupDlg::OnSelChangeModel);
    picked(m_cbPort, &CSetupDlg::OnSelChangePort);
    picked(m_cbBaud, &CSetupDlg::OnSelChangeBaudrate);
    picked(m_cbDataBits, &CSetupDlg::OnSelChangeDatabits);
    picked(m_cbParity, &CSetupDlg::OnSelChangeParity);
    picked(m_cbStopBits, &CSetupDlg::OnSelChangeStopbits);
    picked(m_cbHandshake, &CSetupDlg::OnSelChangeHandshake);
}

bool CSetupDlg::OnInitDialog() {
    BindControls();
    ConnectMessageMap();
    // The about item speaks the desktop's language, whatever the interface language.
    m_aboutItemText = QString::fromStdString(GetTextUtf8(101, DesktopLanguage()));
    setWindowIcon(m_icon);
    m_settings.SetProgressSink(this);
    m_settings.SetMessageBoxes(m_services.boxes);
    InstallIdleHook();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    PumpMessages();
    CutAboveLabelPrinter();

    g_languageId = m_services.profile->GetProfileInt(kSectionLocale, "LanguageID", 0);
    if (g_languageId == 0) {
        ChooseLanguage();
        if (g_languageId == 0) {
            EndDialog(0);
        }
    }
    ApplyLanguage();
    if (m_processEnding) {
        EndDialog(0);
        return true;
    }
    m_settings.Load();
    RefreshControls();
    m_cbModel->setFocus(Qt::OtherFocusReason);
    return true;
}

void CSetupDlg::CutAboveLabelPrinter() {
    setFixedSize(width(), m_grpLabelPrinter->geometry().top());
}

void CSetupDlg::EndDialog(int result) {
    m_endedDuringInit = true;
    m_endResult = result;
    setResult(result);
}

void CSetupDlg::ApplyLanguage() {
    FollowLanguageInQt(g_languageId);
    m_toolTip = std::make_unique<ToolTipSet>();
    for (const TextRow& row : kPortAndHeaderTexts) {
        SetControlText(row.controlId, row.textId, 0);
    }
    SetControlText(1018, 207, 2006);
    SetControlText(1024, 208, 2007);
    for (const TextRow& row : kToolTips) {
        AddToolTip(row.controlId, row.textId);
    }
    for (const TextRow& row : kLabelPrinterTexts) {
        SetControlText(row.controlId, row.textId, 0);
    }
    // A list reads its entry as its value, so it is named after its label explicitly; the
    // own-logo edit is named by the radio button beside it.
    for (const auto& pair : kBuddies) {
        m_built.Control(pair[1])->setAccessibleName(Bind<QLabel>(m_built, pair[0])->text());
    }
    m_edLogoFile->setAccessibleName(m_rbOwnLogo->text());
    for (DropDownList* list :
         {m_cbModel, m_cbPort, m_cbBaud, m_cbDataBits, m_cbParity, m_cbStopBits, m_cbHandshake}) {
        list->ResetContent();
    }
    for (const BalanceModel* row = BalanceModels; row->Defaults.Baudrate > 0; ++row) {
        m_cbModel->AddString(QString::fromStdString(row->Name));
    }
    FillTemplateList();
    if (!DiscoverPorts()) {
        return;
    }
    FillLineLists();
    m_toolTip->Activate(true);
}

void CSetupDlg::SetControlText(int controlId, TextId textId, TextId tipTextId) {
    SetWindowText(m_built.Control(controlId), FromNarrow(GetText(textId)));
    if (tipTextId != 0) {
        AddToolTip(controlId, tipTextId);
    }
}

void CSetupDlg::AddToolTip(int controlId, TextId tipTextId) {
    m_toolTip->AddTool(m_built.Control(controlId), FromNarrow(GetText(tipTextId)));
}

void CSetupDlg::EnableGroup(QWidget* group, bool enable) {
    group->setEnabled(enable);
    const QRect area = group->geometry();
    for (QWidget* control : m_built.controls) {
        // Shared edges count as inside; the group box itself is inside too.
        if (area.contains(control->geometry())) {
            control->setEnabled(enable);
        }
    }
}

}  // namespace ardevo::ui
