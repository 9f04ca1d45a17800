// The amplifier layer stands on the platform alone, and Eqorra and the emulator take nothing
// of the control program: a quoted include that crosses these lines fails here,
// naming the file and the header, before a link error or a hidden dependency does.
#include "support/TestPaths.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <string>
#include <gtest/gtest.h>

namespace {

struct LayerRule {
    const char* folder;                 // the files checked, below the source tree
    QStringList allowed;                // the only folders their quoted includes may name ...
    QStringList watched;                // ... of these (an empty list watches every folder)
    bool logicOnly = false;             // windows and controls (Frm*, MDIFrm*, UC*) not checked
};

// Every offending "file: header"; a folder with no sources is an offence too (a moved tree
// would otherwise pass unseen).
QStringList Offences(const LayerRule& rule)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s+"([^"]+)\")"));
    QStringList found;
    int sources = 0;
    QDirIterator files(TestPaths::Source(QString::fromLatin1(rule.folder)), {"*.h", "*.cpp"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        static const QRegularExpression window(QStringLiteral("^(Frm|MDIFrm|UC|frm)"));
        if (rule.logicOnly && window.match(QFileInfo(file).fileName()).hasMatch())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++sources;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            const QString header = include.match(line).captured(1);
            if (!header.contains('/'))
                continue;
            const bool watched = rule.watched.isEmpty()
                                 || std::any_of(rule.watched.begin(), rule.watched.end(),
                                                [&](const QString& w) { return header.startsWith(w); });
            const bool allowed = std::any_of(rule.allowed.begin(), rule.allowed.end(),
                                             [&](const QString& a) { return header.startsWith(a); });
            if (watched && !allowed)
                found << QStringLiteral("%1: %2").arg(QFileInfo(file).fileName(), header);
        }
    }
    if (sources == 0)
        found << QStringLiteral("no sources in %1").arg(QString::fromLatin1(rule.folder));
    return found;
}

TEST(LayerRulesTest, EachLayerIncludesOnlyWhatItStandsOn)
{
    const LayerRule rules[] = {
        {"amp", {"amp/", "platform/"}, {}},
        {"equalizer", {}, {"control/"}},
        {"tools/emulator", {}, {"control/", "equalizer/"}},
        // The platform's widget-free part knows neither program nor the amplifier.
        {"platform", {}, {"amp/", "control/", "equalizer/", "tools/"}},
        // Only the control program's windows use Eqorra's (its calibration build); its logic,
        // start-up included, sets nothing of Eqorra's.
        {"control", {}, {"equalizer/"}, true},
    };
    for (const LayerRule& rule : rules)
        EXPECT_EQ(Offences(rule).join('\n').toStdString(), std::string()) << rule.folder;
}

TEST(LayerRulesTest, TheAmplifierLayerNeedsNoWidgets)
{
    const LayerRule rule{"amp", {}, {"platform/widgets/"}};
    EXPECT_EQ(Offences(rule).join('\n').toStdString(), std::string());
}

} // namespace
