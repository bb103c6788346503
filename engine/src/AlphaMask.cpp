#include "engine/AlphaMask.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// How far a fitted edge may lie from a row's real edge at the row's centre:
// under half a pixel, so no pixel centre changes side.
constexpr float kTolerance = 0.45f;

struct Span {
    int left, right;  // passing pixels left .. right - 1
};

// A straight edge x = a + s * k (k: rows below the strip's first row, at the
// rows' centres) that keeps every row's edge within the tolerance. The lines
// still possible form a convex polygon in the (a, s) plane, cut down by each
// row taken.
class Edge {
public:
    explicit Edge(float x = 0) {
        const double far = 1e6;
        region_ = {{x - kTolerance, -far}, {x + kTolerance, -far}, {x + kTolerance, far}, {x - kTolerance, far}};
    }
    // Takes a row `k` rows below the first, edge at `x`; false (and unchanged) when no line fits.
    bool take(int k, float x) {
        const double dk = k;
        auto cut = clip(region_, 1, dk, -(x - kTolerance));  // a + s k >= x - tol
        cut = clip(cut, -1, -dk, x + kTolerance);            // a + s k <= x + tol
        if (cut.size() < 3) return false;
        region_ = std::move(cut);
        return true;
    }
    // The line amid those still possible: its x `k` rows below the first.
    float at(double k) const {
        double a = 0, s = 0;
        for (const auto& [pa, ps] : region_) a += pa, s += ps;
        const double n = static_cast<double>(region_.size());
        return static_cast<float>(a / n + s / n * k);
    }

private:
    using Point = std::pair<double, double>;  // (a, s)
    // The part of a convex polygon where alpha * a + beta * s + gamma >= 0.
    static std::vector<Point> clip(const std::vector<Point>& poly, double alpha, double beta, double gamma) {
        std::vector<Point> out;
        auto value = [&](const Point& p) { return alpha * p.first + beta * p.second + gamma; };
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point& cur = poly[i];
            const Point& next = poly[(i + 1) % poly.size()];
            double vc = value(cur), vn = value(next);
            if (vc >= 0) out.push_back(cur);
            if ((vc >= 0) != (vn >= 0)) {
                double t = vc / (vc - vn);
                out.push_back({cur.first + (next.first - cur.first) * t, cur.second + (next.second - cur.second) * t});
            }
        }
        return out;
    }
    std::vector<Point> region_;
};

struct Strip {
    int first = 0, last = 0;  // rows
    Edge left, right;
};

Strip startAt(int row, const Span& span) {
    return {row, row, Edge(static_cast<float>(span.left)), Edge(static_cast<float>(span.right))};
}

AlphaMask::Piece pieceOf(const Strip& s) {
    // The fits hold at row centres; the piece reaches the rows' outer edges.
    AlphaMask::Piece p;
    p.top = static_cast<float>(s.first);
    p.bottom = static_cast<float>(s.last + 1);
    const double rows = s.last - s.first;
    p.topLeft = s.left.at(-0.5);
    p.topRight = s.right.at(-0.5);
    p.bottomLeft = s.left.at(rows + 0.5);
    p.bottomRight = s.right.at(rows + 0.5);
    // Steep thin slivers may cross beyond the centres: meet in the middle.
    if (p.topLeft > p.topRight) p.topLeft = p.topRight = (p.topLeft + p.topRight) / 2;
    if (p.bottomLeft > p.bottomRight) p.bottomLeft = p.bottomRight = (p.bottomLeft + p.bottomRight) / 2;
    return p;
}

}  // namespace

bool AlphaMask::Piece::contains(const Vec2& p) const {
    if (p.y < top || p.y > bottom || bottom <= top) return false;
    float t = (p.y - top) / (bottom - top);
    float l = topLeft + (bottomLeft - topLeft) * t;
    float r = topRight + (bottomRight - topRight) * t;
    return p.x >= l && p.x <= r;
}

bool AlphaMask::contains(const std::vector<Piece>& pieces, const Vec2& p) {
    return std::any_of(pieces.begin(), pieces.end(), [&](const Piece& q) { return q.contains(p); });
}

uint8_t AlphaMask::thresholdByte(float alphaThreshold) {
    if (!(alphaThreshold > 0)) return 0;
    if (alphaThreshold >= 1) return 255;
    return static_cast<uint8_t>(std::floor(alphaThreshold * 255.0f));
}

std::optional<std::vector<AlphaMask::Piece>> AlphaMask::trace(const uint8_t* alpha, int width, int height, size_t step,
                                                              size_t stride, uint8_t above) {
    std::vector<Piece> out;
    if (!alpha || width <= 0 || height <= 0) return out;
    std::vector<Strip> open;
    std::vector<Span> spans;
    auto close = [&](const Strip& s) {
        out.push_back(pieceOf(s));
        return out.size() <= kMostPieces;
    };
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = alpha + static_cast<size_t>(y) * stride;
        spans.clear();
        for (int x = 0; x < width;) {
            while (x < width && row[static_cast<size_t>(x) * step] <= above) ++x;
            if (x >= width) break;
            int start = x;
            while (x < width && row[static_cast<size_t>(x) * step] > above) ++x;
            spans.push_back({start, x});
        }
        if (spans.size() != open.size()) {
            // The shape splits or joins here: every strip ends, new ones start.
            for (const Strip& s : open) {
                if (!close(s)) return std::nullopt;
            }
            open.clear();
            for (const Span& sp : spans) {
                open.push_back(startAt(y, sp));
            }
            continue;
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            Strip& s = open[i];
            const int k = y - s.first;
            Edge left = s.left, right = s.right;
            if (s.last == y - 1 && left.take(k, static_cast<float>(spans[i].left)) &&
                right.take(k, static_cast<float>(spans[i].right))) {
                s.left = left;
                s.right = right;
                s.last = y;
                continue;
            }
            if (!close(s)) return std::nullopt;
            s = startAt(y, spans[i]);
        }
    }
    for (const Strip& s : open) {
        if (!close(s)) return std::nullopt;
    }
    return out;
}

}  // namespace engine
