Points_Start
  Point,C,1000.0000,2000.0000,50.0000,centre
  Point,E,1000.0000,2010.0000,51.0000,{kerb, east}
  Point,N,1010.0000,2000.0000,-99999999.0000,
  Point,W,1000.0000,1990.0000,49.5000,west
Points_End

Figures_Start
  Figure_Start
    Node,N,Tangent
    Node,C,Arc-CW
    Node,E,Tangent
    Node,C,Arc-CCW
    Node,N,Tangent
  Figure_End
  Figure_Start
    Node,W,Spline
    Node,E,Arc-Pnt
    Node,N,Spline
  Figure_End
Figures_End

