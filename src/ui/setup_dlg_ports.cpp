// CSetupDlg's port list: every name that resolves, following devices as they come and go.
#include "serial/serial_port.h"
#include "ui/setup_dlg.h"
#include "ui/ui_text.h"
#include "ui/window_texts.h"

namespace ardevo::ui {

PortSurvey CSetupDlg::Survey() const {
    return {m_services.probePort, m_services.portPresent, m_services.portDevice};
}

bool CSetupDlg::DiscoverPorts() {
    // A device can take seconds to open (a Bluetooth port that connects first, an adapter that
    // resets): before the first frame the names are only looked at, and opened after it.
    // Without any name found the probe runs at once, since the window cannot start without.
    m_probePending = !m_shown && m_ports.Look(Survey());
    if (!m_probePending) {
        // A port that is held or that fails otherwise still exists, and is listed. One look
        // for other holders serves the probe of every name.
        const serialio::HolderRun run(m_settings.GetPortMap().Holders());
        m_ports.Discover(Survey());
    }
    FillPortList();
    if (m_cbPort.GetCount() > 0) {
        return true;
    }
    Ask(kTextNoPorts, BoxIcon::None, BoxButtons::Ok);
    m_processEnding = true;
    m_services.exitProcess(1);
    return false;
}

void CSetupDlg::OnShown() {
    m_shown = true;
    if (m_probePending && !m_processEnding) {
        ProbePorts();
    }
}

void CSetupDlg::ProbePorts() {
    m_probePending = false;
    const std::string selected = m_cbPort.GetWindowText();
    {
        const serialio::HolderRun run(m_settings.GetPortMap().Holders());
        m_ports.Discover(Survey());
    }
    ShowListedPorts(selected);
}

// The closed list and the stored value keep the bare COM name; the open list names the device.
void CSetupDlg::FillPortList() {
    m_cbPort.ResetContent();
    for (const ListedPort& port : m_ports.Ports()) {
        const int index = m_cbPort.AddString(port.name);
        ListedPort shown = port;
        if (!port.present) {
            shown.device = UiText(kTextPortGone);
        }
        m_view.SetItemDetail(m_cbPort.Id(), index, OpenListText(shown));
        // Describing a device lists the machine's devices: that waits for the probe too.
        const std::string tip = port.present && !m_probePending
                                    ? m_services.describePort(port.name, port.probe)
                                    : std::string();
        if (!tip.empty()) {
            m_cbPort.SetItemToolTip(index, tip);
        }
    }
    m_view.FitDroppedWidth(m_cbPort.Id());
}

// A stored port is shown as itself, "not connected" when it has no device, never as another
// name that merely begins like it; matching a beginning is for what a person types.
void CSetupDlg::ShowPort(const std::string& name) {
    const std::size_t listed = m_ports.Ports().size();
    const int index = m_ports.KeepAbsent(name);
    if (m_ports.Ports().size() != listed) {
        FillPortList();
    }
    if (index >= 0) {
        m_cbPort.SetCurSel(index);
    }
}

// At a first start no port is stored; the first one found beats a COM1 that may not exist.
void CSetupDlg::TakeFirstPortIfNoneStored(bool portStored) {
    if (portStored) {
        return;
    }
    for (const ListedPort& port : m_ports.Ports()) {
        if (port.present) {
            m_settings.StorePort(port.name);
            return;
        }
    }
}

void CSetupDlg::RefreshPortList() {
    if (m_processEnding || (m_ports.Ports().empty() && m_cbPort.GetCount() == 0)) {
        return;  // not filled yet, or the program is ending for want of a port
    }
    if (m_probePending) {
        return;  // the first frame is not painted yet; the ports are opened after it
    }
    const std::string selected = m_cbPort.GetWindowText();
    bool changed = false;
    {
        const serialio::HolderRun run(m_settings.GetPortMap().Holders());
        changed = m_ports.Refresh(Survey(), selected);
    }
    if (changed) {
        ShowListedPorts(selected);
    }
}

void CSetupDlg::ShowListedPorts(const std::string& selected) {
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    FillPortList();
    // A stored port that had no device at start is taken up as soon as it has one.
    ShowPort(selected.empty() ? m_settings.GetPort() : selected);
    UpdateGroupStates();
    m_refreshing = wasRefreshing;
}

void CSetupDlg::OnTimer(int timerId) {
    if (timerId == kPortTimerId && m_probePending && !m_processEnding) {
        ProbePorts();  // a window that was never painted still learns what its ports are
    } else if (timerId == kPortTimerId) {
        RefreshPortList();
    }
}

void CSetupDlg::OnActivate() {
    RefreshPortList();
}

// The map's view of the devices is stale now: it looks again before the list does.
void CSetupDlg::OnDeviceChange() {
    m_settings.GetPortMap().DevicesChanged();
    RefreshPortList();
}

}  // namespace ardevo::ui
