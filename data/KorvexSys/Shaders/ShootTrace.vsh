#version 330 core
// Tracers: a streak from each bullet's position back along its velocity, compiled at load time
// with the entry mainVS. c0-c3: view-projection; c4.x: streak length in seconds of flight.
uniform mat4 ViewProj;    // register(c0)
uniform vec4 Trace;       // register(c4)

in vec4 aPosition;   // head of the streak
in vec3 aNormal;     // velocity
in vec4 aColor0;
in vec2 aTexCoord0;  // u along the streak (0 head, 1 tail), v across

out vec4 vColour;
out vec2 vUv;

void mainVS()
{
    vec3 p = aPosition.xyz - aNormal * (Trace.x * aTexCoord0.x);
    gl_Position = vec4(p, 1.0) * ViewProj;
    vColour = vec4(aColor0.rgb, aColor0.a * (1.0 - aTexCoord0.x));
    vUv = aTexCoord0;
}
