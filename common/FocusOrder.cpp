/*
 * Picks focus targets from the boxes' geometry, with y growing upwards, and returns indexes into
 * the caller's vector, so these hold only while that vector keeps its order. readingOrder sorts
 * the boxes into rows, and nearest scores the candidates around one box. No state is kept between
 * calls.
 */
#include "common/FocusOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

using engine::Rect;

namespace focus_order {

namespace {
// Middles closer than this along the arrow's way count as level with the start.
constexpr float kAheadTolerance = 1;
constexpr float kAsideWeight = 2;
} // namespace

std::vector<size_t> readingOrder(const std::vector<Rect>& boxes) {
    std::vector<size_t> byTop(boxes.size());
    std::iota(byTop.begin(), byTop.end(), size_t(0));
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return boxes[a].getMaxY() > boxes[b].getMaxY(); });
    std::vector<size_t> order;
    for (size_t start = 0; start < byTop.size();) {
        const Rect& first = boxes[byTop[start]];
        size_t end = start + 1;
        // The row's limit stays that of its first box and does not drift down as boxes join. With
        // a first box from y 100 to 140, a middle at 110 joins the row and one at 90 starts the
        // next.
        while (end < byTop.size() && boxes[byTop[end]].getMidY() >= first.getMinY())
            ++end;
        std::stable_sort(
            byTop.begin() + long(start), byTop.begin() + long(end),
            [&](size_t a, size_t b) { return boxes[a].getMidX() < boxes[b].getMidX(); });
        order.insert(order.end(), byTop.begin() + long(start), byTop.begin() + long(end));
        start = end;
    }
    return order;
}

std::optional<size_t> nearest(const std::vector<Rect>& boxes, size_t from, Direction direction) {
    if (from >= boxes.size())
        return std::nullopt;
    const float fromX = boxes[from].getMidX(), fromY = boxes[from].getMidY();
    std::optional<size_t> best;
    float bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        float dx = boxes[i].getMidX() - fromX, dy = boxes[i].getMidY() - fromY;
        float ahead = direction == Direction::Up      ? dy
                      : direction == Direction::Down  ? -dy
                      : direction == Direction::Right ? dx
                                                      : -dx;
        float aside = direction == Direction::Up || direction == Direction::Down ? dx : dy;
        if (i == from || ahead < kAheadTolerance || std::fabs(aside) > ahead)
            continue;
        // A box 100 ahead and in line scores 100; one 60 ahead and 30 aside scores 60 + 2 * 30 =
        // 120 and loses, though it is closer. On equal scores the lower index stays.
        float score = ahead + kAsideWeight * std::fabs(aside);
        if (!best || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

} // namespace focus_order
