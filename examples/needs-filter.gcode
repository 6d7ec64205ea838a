%
(Square outline written for a larger controller: line numbers, a tool change,)
(path blending and a program end)
N10 G21 G90 ; millimetres, absolute
N20 T1 M6 (3 mm end mill)
N30 G64 P0.01
N40 M3 S12000
N50 G0 X2 Y2
N60 G1 Z-0.3 F120
N70 G1 X18 F600
N80 G1 Y18
N90 G1 X2
N100 G1 Y2
N110 G0 Z5
N120 M5
N130 G0 X0 Y0
N140 M30
%
