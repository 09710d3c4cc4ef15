#pragma once
// Answers the next modal window a test's action opens: once the window is showing, the given
// function acts on it (clicks a button). Gives up after about two seconds, so a window that
// never opens fails the test's expectations instead of hanging it.

#include <QApplication>
#include <QTimer>
#include <functional>

namespace vendaria::test {

template <typename Window> void AnswerModal(std::function<void(Window*)> answer, int attempts = 200) {
    QTimer::singleShot(10, [answer = std::move(answer), attempts] {
        if (auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
            window && window->isVisible())
            answer(window);
        else if (attempts > 0)
            AnswerModal<Window>(answer, attempts - 1);
    });
}

} // namespace vendaria::test
