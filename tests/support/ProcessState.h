// What a test shares with the tests after it in its process, and must put back: the working
// folder and what lies in it, the environment, the file-size limit, the file-creation mask, the
// default locale and the application folder. The test main runs each program in an empty
// working folder of its own, so that no test writes into the build tree, and checks this state
// around every test: a test that leaves any of it changed fails, naming what it left, and the
// state is put back so that the tests after it (in any order, as any user) start alike.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/resource.h>

class ProcessStateGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;

private:
    struct State {
        QString current;
        QStringList entries;       // of the working folder
        QStringList environment;   // NAME=value, sorted
        rlimit fileSize{};
        QString mask;              // the file-creation mask, as the kernel reports it
        QLocale locale;
        QString appFolder;
    };
    static State Take();

    State before_;
};
