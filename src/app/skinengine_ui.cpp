#include "app/skinengine_ui.h"
#include "app/settings.h"
#include "app/skins.h"

#include <QApplication>
#include <QLoggingCategory>

namespace tamsel {

namespace {
Q_LOGGING_CATEGORY(lcSkins, "tamsel.skins")
}

QStringList SkinEngine::names() const { return skinNamesIn(m_folder); }

bool SkinEngine::apply(const QString &name)
{
    m_current = name.trimmed();
    const std::optional<QString> sheet = readSkin(m_folder, m_current);
    if (!sheet)
        qCInfo(lcSkins, "No skin \"%s\" in %s: the platform's look is kept", qPrintable(m_current),
               qPrintable(m_folder));
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        // The fonts the screens set (the main screen's fixed-pitch font, the report boxes')
        // reach their controls as they do without a skin: a skin sets no font.
        QCoreApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles, true);
        app->setStyleSheet(sheet.value_or(QString()));
    }
    return sheet.has_value();
}

SkinEngine &skinEngine()
{
    static SkinEngine engine;
    return engine;
}

void applyStartupSkin()
{
    skinEngine().setFolder(appPaths().skinsDir);
    skinEngine().apply(skinName());
}

} // namespace tamsel
