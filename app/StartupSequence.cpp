/*
 * Runs named start-up stages in order and records one outcome for each stage it gets to. Outcomes
 * are matched to stages by index, so stages must not be added, removed or reordered between Run()
 * and a call to Outcome(). Each Run() starts with cleared results.
 */
#include "app/StartupSequence.h"

#include "controls/Prompt.h"

#include <algorithm>
#include <exception>

namespace vendaria {

// The pointer leads into the stage vector, so adding a stage may invalidate it.
TStartupStage* TStartupSequence::Find(const std::string& name) {
    auto it = std::ranges::find_if(m_stages, [&](const TStartupStage& s) { return s.Name == name; });
    return it == m_stages.end() ? nullptr : &*it;
}

void TStartupSequence::report(const QString& text) const {
    if (m_reporter && !text.isEmpty())
        m_reporter(text);
}

TStageOutcome TStartupSequence::Outcome(const std::string& name) const {
    // After a fatal failure at index 3 there are four outcomes, so a stage at index 4 reads as
    // NotReached.
    for (std::size_t i = 0; i < m_stages.size(); ++i)
        if (m_stages[i].Name == name)
            return i < m_outcomes.size() ? m_outcomes[i] : TStageOutcome::NotReached;
    return TStageOutcome::NotReached;
}

bool TStartupSequence::Run() {
    m_outcomes.clear();
    m_error.clear();
    for (const TStartupStage& stage : m_stages) {
        if (!stage.Run) {
            report(stage.Status.isEmpty() ? QString() : stage.Status + QString::fromUtf8(kSkippedSuffix));
            m_outcomes.push_back(TStageOutcome::Skipped);
            continue;
        }
        // Reported before the work, so the status names the stage that is busy or has failed.
        report(stage.Status);
        try {
            stage.Run();
            m_outcomes.push_back(TStageOutcome::Done);
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            // A warning stage shows its message and lets the sequence go on; a fatal one keeps the
            // text for ErrorText() and stops.
            if (stage.OnFailure == TStartupStage::Failure::Warn) {
                Prompt().PlatformMessage(stage.WarningPrefix + text, mtWarning, mbOK);
                m_outcomes.push_back(TStageOutcome::Warned);
                continue;
            }
            m_outcomes.push_back(TStageOutcome::Failed);
            m_error = text;
            Prompt().Message(QString::fromUtf8(kErrorTitle) + QStringLiteral("\n") + text, mtError, mbOK);
            return false;
        }
    }
    report(QString::fromUtf8(kFinished));
    return true;
}

} // namespace vendaria
