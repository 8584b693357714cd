// The Qt program: its native pieces for the shared start (programRun).
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <QApplication>

#ifdef VLN_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "MainWindowHost.h"
#include "ProgramStart.h"
#include "QtDialogs.h"
#include "SingleInstance.h"
#include "ModuleActions.h"
#include "vln_version.h"

namespace {

class QtFront : public vln::window::IProgramFront {
public:
    QtFront() = default;
    QtFront(const QtFront&) = delete;
    QtFront& operator=(const QtFront&) = delete;
    ~QtFront() override { fontsWait(); }

    const vln::window::CommandStyle& style() const override { return vln::window::kQtProgram; }

    void print(const std::string& sText, bool bError) override { std::fputs(sText.c_str(), bError ? stderr : stdout); }
    void note(const std::string& sText) override { std::fputs(sText.c_str(), stderr); }

    std::string startToolkit(int argc, char** argv, const vln::window::CommandOptions& opt) override {
        (void)argc;
        // The font configuration (its files and the font caches) is read on a
        // thread of its own while the toolkit connects to the display; the
        // toolkit's first text uses it. Without that thread the toolkit reads
        // it itself.
#ifdef VLN_FONTCONFIG
        try {
            m_fonts = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
        }
#endif
        // What the command line left is for the toolkit (-platform, -style, ...).
        m_vArgs = {argv[0]};
        for (int i : opt.vToolkitArgs) m_vArgs.push_back(argv[i]);
        m_iArgc = static_cast<int>(m_vArgs.size());
        m_vArgs.push_back(nullptr);
        m_app.emplace(m_iArgc, m_vArgs.data());
        QApplication::setApplicationName(QStringLiteral("Vorlane"));
        QApplication::setApplicationVersion(QStringLiteral(VLN_VERSION_TEXT));
        m_dialogs.emplace();
        // Options the toolkit did not take are ours to refuse.
        const QStringList rest = QApplication::arguments().mid(1);
        if (!rest.isEmpty()) return "unknown option " + std::string(rest.first().toLocal8Bit().constData());
        return {};
    }

    vln::IDialogs& dialogs() override { return *m_dialogs; }

    bool wake(const std::string& sKey, const std::vector<std::string>& vArgs, int iTimeoutMs) override {
        return vln::ui::wakeHolder(sKey, vArgs, iTimeoutMs);
    }

    std::unique_ptr<vln::window::IInstanceListener> listen(const std::string& sKey,
                                                           vln::window::WakeHandler onWake) override {
        auto pServer = std::make_unique<vln::ui::InstanceServer>(vln::ui::instanceSocketName(sKey));
        pServer->onWake = std::move(onWake);
        return pServer;
    }

    std::unique_ptr<vln::IMainWindow> makeWindow(vln::AppContext& ctx) override {
        fontsWait();
        auto pFrm = std::make_unique<vln::ui::MainWindowHost>(ctx, *m_dialogs, vln::window::moduleActions(ctx),
                                                              QString::fromLocal8Bit(qgetenv("VLN_STATE_FILE")));
        m_pFrm = pFrm.get();
        return pFrm;
    }

    void raise() override {
        if (m_pFrm) m_pFrm->bringToFront();
    }

    void install(const std::vector<std::string>& vFiles) override {
        if (m_pFrm && m_pFrm->window()) m_pFrm->window()->filesInstallLater(vFiles);
    }

    int loop() override { return QApplication::exec(); }

private:
    void fontsWait() {
        if (m_fonts.joinable()) m_fonts.join();
    }

    std::thread m_fonts;
    std::vector<char*> m_vArgs;
    int m_iArgc = 0;
    std::optional<QApplication> m_app;
    std::optional<vln::ui::QtDialogs> m_dialogs;
    vln::ui::MainWindowHost* m_pFrm = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    QtFront front;
    return vln::window::programRun(argc, argv, front);
}
