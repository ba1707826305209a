// board_window.cpp: the records board's table and charts.
#include "frontends/desktop/board_window.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include <QHeaderView>
#include <QPushButton>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "frontends/desktop/qt_text.h"

namespace yubisaki::desktop {

namespace {
QString withUnit(Fixed4 value, const BoardGame& game) { return qtText(resultText(game, value)); }

QString playedText(const BoardGame& game) {
    QString text = QStringLiteral("%1回").arg(game.played);
    if (game.brokenOff > 0) text += QStringLiteral("（中断%1回）").arg(game.brokenOff);
    return text;
}

QString lastResultsText(const BoardGame& game) {
    QStringList shown;
    for (const BoardResult& result : lastResults(game)) shown << withUnit(result.value, game);
    return shown.join(QStringLiteral("　"));
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    item->setFlags(Qt::ItemIsEnabled);  // read only
    return item;
}
}  // namespace

ResultChartView::ResultChartView(const BoardGame& game, QWidget* parent) : QWidget(parent) {
    for (std::size_t at = 0; at < game.results.size(); ++at) {
        const BoardResult& result = game.results[at];
        values_.push_back(result.value.toDouble());
        if (result.record && result.value == game.record) recordIndex_ = static_cast<int>(at);
    }
    if (!values_.empty()) {
        QStringList told;
        told << QStringLiteral("%1件の結果").arg(values_.size());
        if (recordIndex_) told << QStringLiteral("%1件目が記録").arg(*recordIndex_ + 1);
        setAccessibleName(told.join(QStringLiteral("、")));
    }
}

void ResultChartView::paintEvent(QPaintEvent*) {
    if (values_.empty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(6, 5, -6, -5);
    const auto extremes = std::minmax_element(values_.begin(), values_.end());
    const double lowest = *extremes.first;
    const double span = *extremes.second - lowest;
    const auto pointOf = [&](std::size_t at) {
        const double x = values_.size() == 1 ? area.center().x()
                                             : area.left() + area.width() * static_cast<double>(at) /
                                                                 static_cast<double>(values_.size() - 1);
        const double y = span > 0 ? area.bottom() - area.height() * (values_[at] - lowest) / span : area.center().y();
        return QPointF(x, y);
    };
    const QColor line = palette().color(QPalette::Text);
    const QColor mark(200, 30, 30);
    if (recordIndex_) {
        const double level = pointOf(static_cast<std::size_t>(*recordIndex_)).y();
        painter.setPen(QPen(mark, 1, Qt::DashLine));
        painter.drawLine(QPointF(area.left(), level), QPointF(area.right(), level));
    }
    painter.setPen(QPen(line, 1.5));
    if (values_.size() > 1) {
        QPainterPath path(pointOf(0));
        for (std::size_t at = 1; at < values_.size(); ++at) path.lineTo(pointOf(at));
        painter.drawPath(path);
    }
    painter.setBrush(line);
    const double dot = values_.size() > 60 ? 1.0 : 2.0;
    for (std::size_t at = 0; at < values_.size(); ++at) painter.drawEllipse(pointOf(at), dot, dot);
    if (recordIndex_) {
        painter.setPen(QPen(mark, 1.5));
        painter.setBrush(mark);
        painter.drawEllipse(pointOf(static_cast<std::size_t>(*recordIndex_)), 4.0, 4.0);
    }
}

// One send on its thread: the answer is left here for the window to collect.
struct BoardWindow::Sending {
    int row = 0;
    int entry = 0;
    std::string result;
    std::mutex mutex;
    std::optional<WorldColumn::Answer> answer;
};

BoardWindow::BoardWindow() {
    answerTimer_.setInterval(100);
    connect(&answerTimer_, &QTimer::timeout, this, [this] { collectAnswers(); });
    setWindowTitle(QStringLiteral("ゆびさき横丁　記録ボード（Escで閉じる）"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    notice_.setWordWrap(true);
    notice_.hide();
    layout->addWidget(&notice_);
    layout->addWidget(&table_);
    table_.setColumnCount(ColumnCount);
    table_.setHorizontalHeaderLabels({QStringLiteral("ゲーム"), QStringLiteral("記録"), QStringLiteral("世界記録"),
                                      QStringLiteral("記録の日"), QStringLiteral("プレイ回数"),
                                      QStringLiteral("最近の結果"), QStringLiteral("結果の推移（赤: 記録）")});
    table_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_.setSelectionMode(QAbstractItemView::NoSelection);
    table_.setWordWrap(false);
    table_.horizontalHeader()->setStretchLastSection(true);
    table_.verticalHeader()->setDefaultSectionSize(40);
    resize(1100, 720);
}

// A send still on its way when the window goes finishes on its own thread; its answer is dropped.
BoardWindow::~BoardWindow() = default;

void BoardWindow::showBoard(const Board& board, std::optional<WorldColumn> world) {
    world_ = std::move(world);
    table_.setColumnHidden(World, !world_);
    QStringList notices;
    if (board.historyError)
        notices
            << QStringLiteral("履歴を読めませんでした（%1）。記録だけを表示します。").arg(qtText(*board.historyError));
    if (board.skippedLines > 0)
        notices << QStringLiteral("履歴の壊れた行を%1行読み飛ばしました。").arg(board.skippedLines);
    notice_.setText(notices.join(QStringLiteral("\n")));
    notice_.setVisible(!notices.isEmpty());

    table_.clearContents();
    table_.setRowCount(static_cast<int>(board.games.size()));
    QStringList numbers;
    for (int row = 0; row < table_.rowCount(); ++row) {
        const BoardGame& game = board.games[static_cast<std::size_t>(row)];
        numbers << QString::number(game.game);
        table_.setItem(row, Title, cell(qtText(game.title)));
        table_.setItem(row, Record, cell(withUnit(game.record, game), Qt::AlignRight | Qt::AlignVCenter));
        table_.setItem(row, RecordSet, cell(qtText(std::string_view(game.recordSet).substr(0, 10))));
        table_.setItem(row, Played, cell(playedText(game), Qt::AlignRight | Qt::AlignVCenter));
        table_.setItem(row, LastResults, cell(lastResultsText(game)));
        table_.setCellWidget(row, Chart, new ResultChartView(game));
        if (world_) {
            const auto found = world_->games.find(game.game);
            if (found != world_->games.end()) worldCell(row, found->second);
        }
    }
    table_.setVerticalHeaderLabels(numbers);
    table_.resizeColumnsToContents();
    table_.horizontalHeader()->setStretchLastSection(true);
    show();
    raise();
    activateWindow();
}

void BoardWindow::worldCell(int row, const WorldColumn::Standing& standing) {
    if (standing.rank) {
        auto* item = cell(QStringLiteral("世界%1位").arg(*standing.rank), Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(QStringLiteral("%1 を送ったときの順位").arg(qtText(standing.result)));
        table_.setItem(row, World, item);
        return;
    }
    auto* button = new QPushButton(QStringLiteral("世界記録へ送る"));
    button->setToolTip(
        QStringLiteral("いちばんよい %1 を送ります（%2番）").arg(qtText(standing.result)).arg(standing.entry));
    const int entry = standing.entry;
    connect(button, &QPushButton::clicked, this, [this, row, entry] { send(row, entry); });
    table_.setCellWidget(row, World, button);
}

void BoardWindow::send(int row, int entry) {
    if (!world_ || !world_->send) return;
    if (auto* button = qobject_cast<QPushButton*>(table_.cellWidget(row, World))) {
        button->setEnabled(false);
        button->setText(QStringLiteral("送っています…"));
    }
    auto sending = std::make_shared<Sending>();
    sending->row = row;
    sending->entry = entry;
    for (const auto& [game, standing] : world_->games)
        if (standing.entry == entry) sending->result = standing.result;
    sending_.push_back(sending);
    // The exchange has a timeout of its own; the window never waits for it.
    std::thread([sending, send = world_->send] {
        WorldColumn::Answer answer = send(sending->entry);
        std::lock_guard lock(sending->mutex);
        sending->answer = std::move(answer);
    }).detach();
    answerTimer_.start();
}

void BoardWindow::collectAnswers() {
    std::erase_if(sending_, [this](const std::shared_ptr<Sending>& sending) {
        std::optional<WorldColumn::Answer> answer;
        {
            std::lock_guard lock(sending->mutex);
            answer = sending->answer;
        }
        if (!answer) return false;
        notice_.setText(qtText(answer->message));
        notice_.show();
        if (answer->onBoard && answer->rank > 0) {
            table_.removeCellWidget(sending->row, World);
            worldCell(sending->row, {sending->entry, answer->rank, sending->result});
        } else if (auto* button = qobject_cast<QPushButton*>(table_.cellWidget(sending->row, World))) {
            button->setEnabled(true);
            button->setText(QStringLiteral("世界記録へ送る"));
        }
        return true;
    });
    if (sending_.empty()) answerTimer_.stop();
}

void BoardWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace yubisaki::desktop
