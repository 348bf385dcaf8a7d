/*
 * Builds one question and answer pair as two rows in a column, each a fixed-size letter beside
 * text that takes the remaining width and wraps.
 */
#include "help/ui/guide_faq_item.h"

#include "base/ui/studio_label.h"
#include "help/ui/guide_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

namespace {

StudioLabel *marker(const char *letter, StudioColor color, QWidget *parent, const char *name)
{
    auto *label = new StudioLabel(QString::fromLatin1(letter), StudioLabel::Text::AsWritten, 13,
                                  color, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWeight(QFont::Bold);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

QHBoxLayout *line(StudioLabel *mark, StudioLabel *text)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(mark, 0, Qt::AlignTop);
    // Both parts sit at the top of the row, so when the text wraps to several lines the letter
    // stays beside the first. Stretch 1 against the marker's 0 gives the text the spare width.
    row->addWidget(text, 1, Qt::AlignTop);
    return row;
}

} // namespace

GuideFAQItem::GuideFAQItem(const QString &question, const QString &answer, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideFAQItem"));
    m_questionMarker = marker("Q", StudioColor::StudioAccent, this, "faqQuestionMarker");
    m_question =
        GuideRows::wrappingLabel(question, 13, StudioColor::StudioText, this, "faqQuestion");
    m_question->setWeight(QFont::Bold);
    m_answerMarker = marker("A", StudioColor::StudioTextTertiary, this, "faqAnswerMarker");
    m_answer =
        GuideRows::wrappingLabel(answer, 12, StudioColor::StudioTextTertiary, this, "faqAnswer");

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    // line() returns a layout without a parent; addLayout() hands it to the column. The labels are
    // already children of this item.
    column->addLayout(line(m_questionMarker, m_question));
    column->addLayout(line(m_answerMarker, m_answer));
}

} // namespace orvel
