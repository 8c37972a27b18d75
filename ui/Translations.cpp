#include "Translations.h"

#include "QtFace.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Velmora's translations are built into the program, under this folder.
constexpr const char* kOwnFolder = ":/i18n";

std::unique_ptr<QTranslator> qtTexts, ownTexts;

std::unique_ptr<QTranslator> Loaded(const QLocale& locale, const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, "_", folder))
        return nullptr;
    return translator;
}

std::unique_ptr<QTranslator> Installed(std::unique_ptr<QTranslator> translator)
{
    if (translator)
        QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

void InstallTranslations(const QLocale& locale)
{
    qtTexts.reset(); // a translator removes itself when it is destroyed
    ownTexts.reset();
    qtTexts = Installed(Loaded(locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    ownTexts = Installed(Loaded(locale, "velmora", kOwnFolder));
}

std::string Translated(const char* context, const char* sourceText)
{
    if (ownTexts)
        return QCoreApplication::translate(context, sourceText).toStdString();
    static const auto early = Loaded(QLocale(), "velmora", kOwnFolder);
    const QString text = early ? early->translate(context, sourceText) : QString();
    return text.isEmpty() ? std::string(sourceText) : text.toStdString();
}
