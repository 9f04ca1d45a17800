#include "equalizer/sessions/ModAEQSession.h"

#include "equalizer/app/ModMain.h"
#include "equalizer/app/WizTunoraView.h"
#include "platform/ModuleState.h"

#include <QDir>

namespace ModAEQSession {

QString SessionsFolder()
{
    return ModMain::AeqFolder + QStringLiteral("/Sessions");
}

void LoadSessionList()
{
    QDir folder(SessionsFolder());
    SessionNames = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    CurrentSession = std::clamp(CurrentSession, 0, std::max(0, LastSession()));
    if (WizTunoraView* view = View())
        view->ShowSessionName(SessionNames.isEmpty() ? QStringLiteral("Add a Session") : SessionNames[CurrentSession]);
}

bool BuildAeqRecord(const QString&)
{
    return true;
}

void Reset()
{
    SessionNames.clear();
    CurrentSession = 0;
}

} // namespace ModAEQSession

QTA_MODULE_RESET(ModAEQSession);
