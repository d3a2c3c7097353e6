Points_Start
  Point,{a,b},1,2,3,{x, y}
  Point,a,4,5
  Point,a,6,7,8,twice
Points_End
Figures_Start
  Figure_End
  Figure_Start
    Node,{a,b},Arc-CW
    Node,a,Odd
    Node,q,Tangent
  Figure_End
Figures_End
