#include "UpdateInfo.h"

#include "IniDocument.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace Update {

QUrl siteAddress(const QString &AWebSite, const QString &APath)
{
    // The site's path keeps its folder, and its query and fragment are dropped. Example: a site
    // path "/app/" with "/history.html" gives "/app/history.html", because the trailing slash is
    // cut first so it is never doubled.
    QUrl url(AWebSite.trimmed(), QUrl::StrictMode);
    QString path = url.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + APath);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QUrl versionRequestUrl(const QString &AWebSite, const QString &AVersionText, QString *AError)
{
    const QUrl site(AWebSite.trimmed(), QUrl::StrictMode);
    // Plain HTTP would let anyone on the way answer for the web site.
    if (!site.isValid() || site.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || site.host().isEmpty()) {
        if (AError)
            *AError = QCoreApplication::translate("Update", "网站地址“%1”不是 https:// 地址，无法安全地检查更新。\r\n\r\n"
                                                            "请在 settings.ini 的 web_site 中填写以 https:// 开头的地址。")
                          .arg(AWebSite);
        return {};
    }
    QUrl url = siteAddress(AWebSite, QStringLiteral("/download/version.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), AVersionText);
    url.setQuery(query);
    return url;
}

TUpdateInfo parseVersionResponse(const QByteArray &AText, int ARunningBuild)
{
    static const QString section = QStringLiteral("Sarvel");
    IniDocument ini;
    ini.setText(QString::fromUtf8(AText));
    TUpdateInfo info;
    info.Build = ini.readInteger(section, QStringLiteral("build"), -1);
    info.Version = ini.readString(section, QStringLiteral("version"));
    // A missing or unparsable build reads as -1, which is never newer than a running build of 0 or
    // more. Example: running 120 and an answer with build 121 read the url, sha256 and signature.
    if (ARunningBuild < info.Build) {
        const QString url = ini.readString(section, QStringLiteral("url"));
        // An empty url leaves Url empty, which also reads as up to date. A non-empty one is parsed
        // strictly and may come out invalid, which Run refuses.
        if (!url.isEmpty())
            info.Url = QUrl(url, QUrl::StrictMode);
        info.Sha256 = ini.readString(section, QStringLiteral("sha256"));
        info.Signature = ini.readString(section, QStringLiteral("signature"));
    }
    return info;
}

} // namespace Update
