#pragma once
// The window's words for a failure of the core: the step and whether the
// file changed in the user's language, the core's reason as it gives it.

#include "Result.h"

#include <QCoreApplication>
#include <QString>

class FailureText {
    Q_DECLARE_TR_FUNCTIONS(FailureText)

public:
    // In English, exactly the core's own Message().
    static QString Of(const velmora::Failure& failure);

private:
    static QString Headline(const velmora::Failure& failure);
};
