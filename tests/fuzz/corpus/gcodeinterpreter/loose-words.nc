G3 X 12.5 Y 4 I 2 J -1.25
G1X+3.000Y-.5
G01 X7. Y8 ; tail comment
G0 X1e3 Y0x10
%
