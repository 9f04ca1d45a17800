#pragma once
// The link-wait presenter the control program's start-up installs (the busy pointer, input held
// back while a link waits), installed for a benchmark's life, so that every exchange it times
// pays what the program's do. A QApplication must live around it.
#include "platform/widgets/QtLinkWait.h"

class ProgramLinkWait {
public:
    ProgramLinkWait() { LinkWait::SetPresenter(&presenter_); }
    ~ProgramLinkWait() { LinkWait::SetPresenter(nullptr); }
    ProgramLinkWait(const ProgramLinkWait&) = delete;
    ProgramLinkWait& operator=(const ProgramLinkWait&) = delete;

private:
    LinkWait::QtPresenter presenter_;
};
