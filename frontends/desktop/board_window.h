// board_window.h: the records board as a window of its own: a table of the 33 games with a chart of each one's results.
#pragma once

#include <optional>
#include <vector>

#include <QLabel>
#include <QTableWidget>
#include <QWidget>

#include "shell/board.h"

namespace yubisaki::desktop {

// Every result of a game over time as a line, the result that holds the
// record marked and its level drawn across.
class ResultChartView final : public QWidget {
public:
    explicit ResultChartView(const BoardGame& game, QWidget* parent = nullptr);
    const std::vector<double>& values() const { return values_; }
    std::optional<int> recordIndex() const { return recordIndex_; }
    QSize sizeHint() const override { return {240, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> values_;
    std::optional<int> recordIndex_;  // the result that set the record the records hold
};

// Opened over the menu; it shows what it is given and changes nothing.
class BoardWindow final : public QWidget {
public:
    BoardWindow();
    void showBoard(const Board& board);  // fills the table and brings the window up
    QTableWidget& table() { return table_; }
    QLabel& notice() { return notice_; }

    enum Column { Title, Record, RecordSet, Played, LastResults, Chart, ColumnCount };

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel notice_;
    QTableWidget table_;
};

}  // namespace yubisaki::desktop
