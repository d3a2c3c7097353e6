// A chain element: the design line through named project points, straight
// from point to point and as a three-point arc where a point is marked as
// lying on a curve (point geometry 2). Points are found in the chain's own
// LandXML document.
#pragma once

#include "AlignmentBase.h"

class CgPoint;

class ChainVL : public Chain {
public:
    // Longest element text read (characters).
    static constexpr int kMaxTextLength = 16384;

    explicit ChainVL(Object* owner = nullptr);
    ChainVL(const ChainVL& other);
    ChainVL& operator=(const ChainVL& other);

    double getLength() override;
    int getPntAtDistanceOffset(Pnt& out, double distance, double offset, int keepScale) override;
    int getDistanceOffsetAtPnt(double* distance, double* offset, double easting, double northing,
                               int keepScale) override;
    double GetStartDirection();
    double GetEndDirection();
    PointType* SetEndReference();
    int AllPointsExist();
    // Reads the point names of the element text (split at white space).
    // A text of 16384 characters or more is refused with a message. Names
    // are read whole, whatever their length: a name cut short would not be
    // the point's name.
    bool OnText(const CString& text);
    void InputCallback(const char* text, int length) override;

    // The point of a name in the chain's document, or null.
    CgPoint* FindPoint(const CString& name);
    // 1 for an ordinary point, 2 for a point on a curve.
    static int PointGeometryOf(const CgPoint* point);

    // ---- Graphics (AlignmentGraphics.cpp): straight spans as lines, arc
    // spans through their three points, into the open segment.
    void BuildGraphics();
    void Draw();
};
