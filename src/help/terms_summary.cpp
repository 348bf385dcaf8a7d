/*
 * Builds the terms page as a flat list of items from the JSON sections and fixed lines. sections()
 * reads and parses the resource once and keeps the result, even an empty one; items() then
 * localizes that list anew on each call and places the sections by index between the fixed lines.
 * The order of the appends is the order on the page.
 */
#include "help/terms_summary.h"

#include "app/web_services/web_links.h"
#include "base/app_language.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace orvel::TermsSummary {

// Gives all sections or none. A missing "sections" array yields an empty list without setting an
// error.
QList<Section> parseSections(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error)
            *error = parseError.errorString();
        return {};
    }
    QList<Section> result;
    for (const QJsonValue &value : document.object().value(QLatin1String("sections")).toArray()) {
        const QJsonObject object = value.toObject();
        Section section;
        section.title = object.value(QLatin1String("title")).toString();
        section.body = object.value(QLatin1String("body")).toString();
        // A missing or non-boolean value counts as true, so just a section that must stay in
        // Japanese needs the field.
        section.bodyTranslated = object.value(QLatin1String("bodyTranslated")).toBool(true);
        // One incomplete section discards those already read, so the page can't show a partial
        // summary. An entry that isn't an object ends up here too, with both strings empty.
        if (section.title.isEmpty() || section.body.isEmpty()) {
            if (error)
                *error = QStringLiteral("a section without title or body");
            return {};
        }
        result.append(section);
    }
    return result;
}

QList<Section> sections()
{
    static const QList<Section> compiled = [] {
        QFile file(QString::fromLatin1(kResourcePath));
        QString error;
        QList<Section> parsed;
        if (file.open(QIODevice::ReadOnly))
            parsed = parseSections(file.readAll(), &error);
        else
            error = file.errorString();
        // Tests the list rather than the error, so a file that parses to no sections is reported
        // as well.
        if (parsed.isEmpty())
            qWarning().noquote() << "the terms summary could not be read:" << error;
        return parsed;
    }();
    return compiled;
}

QString contactBlock()
{
    return QStringLiteral("• 権利者：Studio NEUTRINO\n• 公式サイト：") + neutrinoSiteURL().toString() +
           QStringLiteral("\n• お問い合わせ：公式サイトのお問い合わせ窓口");
}

QList<Item> items(const AppLanguage &language)
{
    const QString site = neutrinoSiteURL().toString();
    // A body not marked as translated skips the lookup and is shown as written, while the title is
    // looked up in either case.
    auto section = [&](const Section &s) {
        return Item{Item::Kind::Section, language.localized(s.title),
                    s.bodyTranslated ? language.localized(s.body) : s.body};
    };
    const QList<Section> all = sections();
    QList<Item> result;
    if (language.resolved() != AppLanguage::Lang::Ja)
        result.append({Item::Kind::Note, {},
                       language.localizedFormat(
                           QStringLiteral("以下の要約は日本語のみです。正式な内容は NEUTRINO "
                                          "公式サイト（%@）の利用許諾契約書をご確認ください。"),
                           {site})});
    // The sections fill their fixed places between the other lines.
    auto add = [&](qsizetype index) {
        // With fewer sections than places, the missing ones are left out and the fixed lines still
        // appear.
        if (index < all.size())
            result.append(section(all.at(index)));
    };
    add(0);
    add(1);
    result.append({Item::Kind::Remark, {},
                   language.localized(QStringLiteral(
                       "（NEUTRINO 公式の利用許諾契約書より、当社による要約です。⇒ 原典が優先します）"))});
    add(2);
    result.append({Item::Kind::Source, {},
                   language.localizedFormat(QStringLiteral("原典: %@（%@ 版／当社が確認した日: %@）"),
                                            {QString::fromLatin1(WebLinks::kNeutrinoAgreementURL),
                                             QString::fromLatin1(kEdition),
                                             QString::fromLatin1(kCheckedOn)})});
    result.append({Item::Kind::Warning, {},
                   language.localized(QStringLiteral(
                       "これは当社が作成した要約です。原典と異なる場合は、原典が優先します。"
                       "原典は Studio NEUTRINO が配布する利用許諾契約書です。"))});
    add(3);
    // Index 4 is the last place; a sixth section in the data would need its own add() call.
    add(4);
    result.append({Item::Kind::Contact, {}, contactBlock()});
    result.append({Item::Kind::Closing, {},
                   language.localizedFormat(
                       QStringLiteral("利用許諾契約書の全文は NEUTRINO 公式サイト（%@）でご覧ください。"),
                       {site})});
    return result;
}

} // namespace orvel::TermsSummary
