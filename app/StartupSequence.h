#pragma once
// TStartupSequence: the ordered stages that take a logged-in user to an open, checked
// database. Each stage reports its status line before it runs. A stage that fails ends the
// sequence with one error dialog ("Грешка при свързване!!!" and the reason), unless it is a
// stage that only warns. A stage whose module this build does not have yet stays in the
// sequence without work: it is reported as skipped, never pretended.

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace vendaria {

struct TStartupStage {
    enum class Failure { Fatal, Warn };

    TStartupStage(std::string name, QString status, std::function<void()> run,
                  Failure onFailure = Failure::Fatal, QString warningPrefix = {})
        : Name(std::move(name)), Status(std::move(status)), Run(std::move(run)), OnFailure(onFailure),
          WarningPrefix(std::move(warningPrefix)) {}

    std::string Name;
    QString Status;            // the status line shown before the stage; empty: none
    std::function<void()> Run; // empty: the stage's module is not available (skipped)
    Failure OnFailure = Failure::Fatal;
    QString WarningPrefix; // Warn stages: shown before the error text
};

enum class TStageOutcome { Done, Skipped, Warned, Failed, NotReached };

class TStartupSequence {
public:
    static constexpr const char* kErrorTitle = "Грешка при свързване!!!";
    static constexpr const char* kSkippedSuffix = " (не е налично)";
    static constexpr const char* kFinished = "зареждането приключи.";

    void Add(TStartupStage stage) { m_stages.push_back(std::move(stage)); }
    std::vector<TStartupStage>& Stages() { return m_stages; }
    // The stage with the name (nullptr when none).
    TStartupStage* Find(const std::string& name);

    // Where the status lines go (the splash); none when not set.
    void SetReporter(std::function<void(const QString&)> reporter) { m_reporter = std::move(reporter); }

    // Runs every stage in order; false when a fatal stage failed (its error was shown).
    bool Run();

    TStageOutcome Outcome(const std::string& name) const;
    // The text of the fatal error (empty when the sequence succeeded).
    const QString& ErrorText() const { return m_error; }

private:
    void report(const QString& text) const;

    std::vector<TStartupStage> m_stages;
    std::vector<TStageOutcome> m_outcomes;
    std::function<void(const QString&)> m_reporter;
    QString m_error;
};

} // namespace vendaria
