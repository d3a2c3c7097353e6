# The 2D laser device: "31" distance words, "50" direction words, "?".
model 0x20000002
unit feet
>
< ?
= 1
? LaserDeviceName "2D laser layout device"
# Unit 9: feet, inches and 32nds: 12 ft 6 16/32 in
< 31..09+00120616
= 0
? LaserDistance 12.541666667
# Unit 0: millimetres
< 31..00+00012345
= 0
? LaserDistance 40.501968504
# Unit 3: inches and 32nds
< 31..03+00001208
= 0
? LaserDistance 1.020833333
# A short word is not a reading
< 31..09+0012
= 0
? LaserDistance 1.020833333
# An unknown unit stores nothing
< 31..0X+00120616
= 0
? LaserDistance 1.020833333
< 50..00+00000008
= 0
? LaserAzimuth 45
? LaserDirectionCode 2
< 50..00+00000010
= 0
? LaserAzimuth 225
? LaserDirectionCode 6
< 50..00+00000099
= 0
? LaserDirectionCode 6
